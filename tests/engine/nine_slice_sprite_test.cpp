#include <gtest/gtest.h>

#include "engine/base/ref_ptr.h"
#include "engine/headless/harness.h"
#include "engine/nodes/sprite_frame_cache.h"
#include "engine/render/render_queue.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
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

// Drawn, each non-empty slice is a quad of its piece of the texture.
TEST(NineSliceDraw, EachSliceDrawsItsPieceOfTheImageWhereItGoes) {
    testing::HarnessOptions options;
    options.drawing = true;
    testing::Harness h(options);
    Scene* scene = Scene::create();
    Director::instance().runFirstScene(scene);
    h.step();
    RefPtr<Texture> sheet(Texture::create("nine.png", {512, 512}, false));
    SpriteFrameCache::add("nine_draw.webp", SpriteFrame::create(sheet.get(), Rect(10, 10, 90, 60)));
    NineSliceSprite* panel = NineSliceSprite::createFromFrame("nine_draw.webp");
    panel->setContentSize({300, 100});
    panel->setAnchorPoint({0, 0});
    panel->setPosition(100, 200);
    panel->setOpacity(128);
    scene->addChild(panel);
    h.step();
    const RenderQueue& q = h.lastFrame();
    ASSERT_EQ(q.stats().quads, 9u);
    EXPECT_EQ(q.stats().drawCalls, 1u);
    EXPECT_EQ(q.commands()[0].texture, sheet.get());
    const Vertex* bottomLeft = &q.vertices()[0];
    // World corners of the first slice, (0,0)..(30,20) in the node.
    EXPECT_FLOAT_EQ(bottomLeft[0].x, 100);
    EXPECT_FLOAT_EQ(bottomLeft[0].y, 200);
    EXPECT_FLOAT_EQ(bottomLeft[3].x, 130);
    EXPECT_FLOAT_EQ(bottomLeft[3].y, 220);
    // Its texels: the image's lower left third, rows counted from the top.
    EXPECT_FLOAT_EQ(bottomLeft[0].u, 10);
    EXPECT_FLOAT_EQ(bottomLeft[0].v, 70);
    EXPECT_FLOAT_EQ(bottomLeft[3].u, 40);
    EXPECT_FLOAT_EQ(bottomLeft[3].v, 50);
    EXPECT_EQ(bottomLeft[0].color, Color4B(128, 128, 128, 128));
    // The middle stretches: (30,20)..(270,80) from the middle third of the image.
    const Vertex* middle = &q.vertices()[4 * 4];
    EXPECT_FLOAT_EQ(middle[0].x, 130);
    EXPECT_FLOAT_EQ(middle[3].x, 370);
    EXPECT_FLOAT_EQ(middle[3].y, 280);
    EXPECT_FLOAT_EQ(middle[0].u, 40);
    EXPECT_FLOAT_EQ(middle[3].u, 70);
    EXPECT_FLOAT_EQ(middle[3].v, 30);

    // Narrower than its corners: the empty middle column is left out.
    panel->setContentSize({40, 100});
    h.step();
    EXPECT_EQ(h.lastFrame().stats().quads, 6u);
    // A blank draws nothing.
    panel->setFrame(static_cast<SpriteFrame*>(nullptr));
    h.step();
    EXPECT_EQ(h.lastFrame().stats().quads, 0u);
}

}  // namespace
}  // namespace engine
