#include <gtest/gtest.h>

#include "engine/base/ref_ptr.h"
#include "engine/nodes/sprite_frame_cache.h"
#include "engine/ui/nine_slice_sprite.h"
#include "fx_fixture.h"
#include "media_fixtures.h"

namespace engine {
namespace {

class NineSliceTest : public FxTest {
protected:
    void SetUp() override {
        FxTest::SetUp();
        RefPtr<Texture> sheet(Texture::create("sheet.png", {512, 512}, false));
        SpriteFrameCache::add("panel.webp", SpriteFrame::create(sheet.get(), Rect(10, 10, 90, 60)));
    }
};

TEST_F(NineSliceTest, CornersKeepTheirSizeAndTheMiddlesStretch) {
    NineSliceSprite* panel = NineSliceSprite::createFromFrame("panel.webp");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getContentSize(), Size(90, 60));  // the image's until set
    EXPECT_EQ(panel->getAnchorPoint(), Vec2(0.5f, 0.5f));
    panel->setContentSize({300, 100});
    const auto s = panel->slices();
    // Bottom row, left to right; then the middle row; then the top.
    EXPECT_EQ(s[0].image, Rect(0, 0, 30, 20));
    EXPECT_EQ(s[0].node, Rect(0, 0, 30, 20));
    EXPECT_EQ(s[1].image, Rect(30, 0, 30, 20));
    EXPECT_EQ(s[1].node, Rect(30, 0, 240, 20));
    EXPECT_EQ(s[2].node, Rect(270, 0, 30, 20));
    EXPECT_EQ(s[4].image, Rect(30, 20, 30, 20));
    EXPECT_EQ(s[4].node, Rect(30, 20, 240, 60));
    EXPECT_EQ(s[8].image, Rect(60, 40, 30, 20));
    EXPECT_EQ(s[8].node, Rect(270, 80, 30, 20));

    // Smaller than two corners: they shrink alike and the middle vanishes.
    panel->setContentSize({40, 100});
    const auto small = panel->slices();
    EXPECT_EQ(small[0].node, Rect(0, 0, 20, 20));
    EXPECT_EQ(small[1].node.size.width, 0.f);
    EXPECT_EQ(small[2].node, Rect(20, 0, 20, 20));

    // Children sit inside, in the node's own space.
    Node* label = Node::create();
    panel->addChild(label);
    label->setPosition(20, 50);
    panel->setPosition(360, 640);
    scene->addChild(panel);
    EXPECT_EQ(label->toWorldSpace({0, 0}), Vec2(360 - 20 + 20, 640 - 50 + 50));
}

TEST_F(NineSliceTest, AMissingImageIsABlankThatStillTakesItsSize) {
    NineSliceSprite* blank = NineSliceSprite::createFromFrame("no_panel.webp");
    ASSERT_NE(blank, nullptr);
    EXPECT_FALSE(blank->hasImage());
    EXPECT_EQ(blank->getContentSize(), Size());
    blank->setContentSize({673, 414});
    EXPECT_EQ(blank->getContentSize(), Size(673, 414));
    for (const auto& slice : blank->slices()) EXPECT_EQ(slice.image.size, Size());

    // From a file under the resource root.
    testing_media::writeFile(std::filesystem::path(root) / "image/box.png", testing_media::pngBytes(30, 30));
    NineSliceSprite* fromFile = NineSliceSprite::create("image/box.png");
    ASSERT_TRUE(fromFile->hasImage());
    EXPECT_EQ(fromFile->getContentSize(), Size(30, 30));
}

}  // namespace
}  // namespace engine
