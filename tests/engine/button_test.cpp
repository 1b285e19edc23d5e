#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/actions/actions.h"
#include "engine/base/ref_ptr.h"
#include "engine/nodes/sprite_frame_cache.h"
#include "engine/scene/event_dispatcher.h"
#include "engine/ui/button.h"
#include "media_fixtures.h"
#include "widget_fixture.h"

namespace engine {
namespace {

class ButtonTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        RefPtr<Texture> sheet(Texture::create("sheet.png", {512, 512}, false));
        SpriteFrameCache::add("btn.webp", SpriteFrame::create(sheet.get(), Rect(0, 0, 100, 60)));
        SpriteFrameCache::add("btn_on.webp", SpriteFrame::create(sheet.get(), Rect(0, 0, 90, 50)));
        SpriteFrameCache::add("btn_off.webp", SpriteFrame::create(sheet.get(), Rect(0, 0, 80, 40)));
    }

    Button* makeButton(Node* parent, const char* pressed = "btn_on.webp", const char* disabled = "") {
        auto* b = Button::create("btn.webp", pressed, disabled);
        b->setPosition(360, 640);  // spans x 310..410, y 610..670
        b->onClick([this, b](Ref* sender) { trace.push_back(sender == b ? "click" : "click?"); });
        parent->addChild(b);
        return b;
    }
};

TEST_F(ButtonTest, PressedImageWhileInsideAndClickWhenTheTouchEndsInside) {
    auto* b = makeButton(scene);
    EXPECT_EQ(b->getContentSize(), Size(100, 60));
    EXPECT_EQ(b->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_TRUE(b->normalImage()->isVisible());

    h.touchDown(410, 670);  // the corner counts as inside
    h.step();
    EXPECT_TRUE(b->isPressed());
    EXPECT_TRUE(b->pressedImage()->isVisible());
    EXPECT_FALSE(b->normalImage()->isVisible());
    h.touchMove(411, 670);
    h.step();
    EXPECT_FALSE(b->isPressed());
    EXPECT_TRUE(b->normalImage()->isVisible());
    h.touchMove(320, 615);
    h.step();
    EXPECT_TRUE(b->pressedImage()->isVisible());
    h.touchUp(320, 615);
    h.step();
    EXPECT_EQ(take(), (std::vector<std::string>{"click"}));
    EXPECT_TRUE(b->normalImage()->isVisible());

    // Ending outside: no click; the button swallowed the touch all the same.
    h.touchDown(360, 640);
    h.step();
    h.touchUp(500, 640);
    h.step();
    EXPECT_TRUE(take().empty());
    // Outside the button the touch goes on to what lies below.
    tap(309, 640);
    EXPECT_EQ(take(), (std::vector<std::string>{"floor"}));

    // Without a pressed image the normal one shows while pressed.
    b->setPressedImage("");
    h.touchDown(360, 640);
    h.step();
    EXPECT_TRUE(b->normalImage()->isVisible());
    EXPECT_FALSE(b->pressedImage()->isVisible());
    h.touchUp(360, 640);
    h.step();
    EXPECT_EQ(take(), (std::vector<std::string>{"click"}));
}

TEST_F(ButtonTest, DisabledOrHiddenButtonsClaimNothing) {
    auto* b = makeButton(scene, "btn_on.webp", "btn_off.webp");
    b->setEnabled(false);
    EXPECT_TRUE(b->disabledImage()->isVisible());
    EXPECT_FALSE(b->normalImage()->isVisible());
    tap(360, 640);
    EXPECT_EQ(take(), (std::vector<std::string>{"floor"}));
    b->setEnabled(true);
    EXPECT_TRUE(b->normalImage()->isVisible());

    // Disabled while held: no click at the end.
    h.touchDown(360, 640);
    h.step();
    b->setEnabled(false);
    h.touchUp(360, 640);
    h.step();
    EXPECT_TRUE(take().empty());
    b->setEnabled(true);

    // Without a disabled image the normal one shows.
    b->setDisabledImage("");
    b->setEnabled(false);
    EXPECT_TRUE(b->normalImage()->isVisible());
    b->setEnabled(true);

    // Hidden or detached while held, the button loses the claim and with it
    // the press: at once when it leaves, by the next touch when hidden.
    h.touchDown(360, 640);
    h.step();
    b->setVisible(false);
    h.touchUp(360, 640);
    h.step();
    b->setVisible(true);
    tap(100, 100);
    EXPECT_FALSE(b->isPressed());
    EXPECT_TRUE(b->normalImage()->isVisible());
    EXPECT_FALSE(b->pressedImage()->isVisible());
    RefPtr<Button> keep(b);
    h.touchDown(360, 640);
    h.step();
    b->removeFromParent(false);
    h.touchUp(360, 640);
    h.step();
    scene->addChild(b);
    EXPECT_FALSE(b->isPressed());
    EXPECT_TRUE(b->normalImage()->isVisible());
    EXPECT_EQ(take(), (std::vector<std::string>{"floor"}));

    b->setVisible(false);
    tap(360, 640);
    EXPECT_EQ(take(), (std::vector<std::string>{"floor"}));
    b->setVisible(true);
    auto* hiddenParent = add(scene, 1);
    auto* inner = makeButton(hiddenParent);
    hiddenParent->setVisible(false);
    tap(360, 640);
    EXPECT_EQ(take(), (std::vector<std::string>{"click"}));  // the visible one, not the hidden one above
    (void)inner;
}

TEST_F(ButtonTest, SizeFollowsTheNormalImageUnlessSetAndTheTouchAreaFollowsTheTransform) {
    auto* parent = add(scene);
    parent->setScale(2.f);
    auto* b = Button::create("btn.webp", "btn.webp");
    b->setPosition(100, 100);  // world: centre (200, 200), 200 x 120
    b->onClick([this](Ref*) { trace.push_back("click"); });
    parent->addChild(b);
    tap(299, 259);
    EXPECT_EQ(take(), (std::vector<std::string>{"click"}));
    tap(301, 200);
    EXPECT_EQ(take(), (std::vector<std::string>{"floor"}));

    b->setNormalImage("btn_off.webp");  // 80 x 40
    EXPECT_EQ(b->getContentSize(), Size(80, 40));
    b->setContentSize({200, 30});
    b->setNormalImage("btn.webp");
    EXPECT_EQ(b->getContentSize(), Size(200, 30));
    EXPECT_EQ(b->normalImage()->getContentSize(), Size(200, 30));
    EXPECT_EQ(b->pressedImage()->getContentSize(), Size(200, 30));
    EXPECT_EQ(b->normalImage()->getPosition(), Vec2(100, 15));
    tap(200 + 199, 200);  // 400 wide in the world now
    EXPECT_EQ(take(), (std::vector<std::string>{"click"}));

    // Images from files.
    testing_media::writeFile(std::filesystem::path(root) / "image/plate.png", testing_media::pngBytes(48, 24));
    auto* fromFile = Button::create("image/plate.png", "", "", Res::File);
    EXPECT_EQ(fromFile->getContentSize(), Size(48, 24));
}

TEST_F(ButtonTest, TitleImagesAndChildrenCascadeAndChildrenStayTheCallersOwn) {
    auto* b = makeButton(scene);
    EXPECT_EQ(b->getChildrenCount(), 0u);
    EXPECT_EQ(b->title(), "");
    b->setTitle("MAP");
    b->setTitleSize(40.f);
    ASSERT_NE(b->titleLabel(), nullptr);
    EXPECT_EQ(b->title(), "MAP");
    EXPECT_FLOAT_EQ(b->titleLabel()->fontSize(), 40.f);
    EXPECT_EQ(b->titleLabel()->getContentSize(), Size(60, 50));  // 3 × 0.5 × 40 by 1.25 × 40
    EXPECT_EQ(b->titleLabel()->getPosition(), Vec2(50, 30));
    auto* field = Node::create();
    b->addChild(field, 0, 1);
    ASSERT_EQ(b->getChildrenCount(), 1u);
    EXPECT_EQ(b->getChildren()[0], field);  // the first child is the caller's

    b->pressedImage()->setColor(Color3B::GRAY);
    b->setOpacity(128);
    b->setColor(Color3B(255, 0, 0));
    EXPECT_EQ(b->normalImage()->displayedOpacity(), 128);
    EXPECT_EQ(b->titleLabel()->displayedOpacity(), 128);
    EXPECT_EQ(field->displayedOpacity(), 128);
    EXPECT_EQ(b->pressedImage()->displayedColor(), Color3B(166, 0, 0));
    EXPECT_EQ(b->pressedImage()->getColor(), Color3B::GRAY);

    // The normal image runs actions with the button.
    b->normalImage()->runAction(FadeOut::create(0.1f));
    h.stepFrames(6);
    EXPECT_EQ(b->normalImage()->getOpacity(), 0);

    // Removal with cleanup: its listener goes, and a later click is impossible.
    RefPtr<Button> keep(b);
    b->removeFromParent();
    EXPECT_TRUE(director().dispatcher().listenersOf(b).empty());
}

}  // namespace
}  // namespace engine
