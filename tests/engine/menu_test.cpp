/*
 * Drives menus with injected touches and checks which item, if any, acts. Items are built from
 * three cached frames, and their callbacks push a name onto a trace shared with the fixture, where
 * "floor" stands for a touch that got past the menu. Reading the trace with take() also empties
 * it, so each expectation covers only what happened since the last one. Touches are followed by a
 * step before the menu's state or the trace is checked.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/ref_ptr.h"
#include "engine/nodes/sprite_frame_cache.h"
#include "engine/scene/event_dispatcher.h"
#include "engine/ui/menu.h"
#include "widget_fixture.h"

namespace engine {
namespace {

// The three frames differ in size, 100 by 60, 90 by 50 and 80 by 40, so an item's content size
// shows which image it was taken from.
class MenuTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        RefPtr<Texture> sheet(Texture::create("sheet.png", {512, 512}, false));
        SpriteFrameCache::add("item.webp", SpriteFrame::create(sheet.get(), Rect(0, 0, 100, 60)));
        SpriteFrameCache::add("item_on.webp", SpriteFrame::create(sheet.get(), Rect(0, 0, 90, 50)));
        SpriteFrameCache::add("item_off.webp", SpriteFrame::create(sheet.get(), Rect(0, 0, 80, 40)));
    }

    // The name is captured by value because the callback runs long after this call has returned.
    // Items are anchored at their centre, so one made here reaches 50 to either side of its
    // position and 30 above and below it.
    MenuItem* makeItem(const std::string& name, Vec2 at) {
        MenuItem* item =
            MenuItem::create(Sprite::createFromFrame("item.webp"), Sprite::createFromFrame("item_on.webp"),
                             Sprite::createFromFrame("item_off.webp"), [this, name](Ref*) { trace.push_back(name); });
        item->setPosition(at);
        return item;
    }
    // A menu moved to the scene's origin, so its items sit where they are placed.
    Menu* makeMenu(const std::vector<MenuItem*>& items) {
        Menu* menu = Menu::create(items);
        menu->setPosition(0, 0);
        scene->addChild(menu);
        return menu;
    }
};

TEST_F(MenuTest, CoversTheWindowFromItsCentreAndHoldsItsItemsByIndex) {
    MenuItem* a = makeItem("a", {0, 0});
    MenuItem* b = makeItem("b", {0, 0});
    // The null entry makes no item but still uses up its index, so b gets z order 2, not 1.
    Menu* menu = Menu::create({a, nullptr, b});
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isAnchorIgnored());
    EXPECT_EQ(menu->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(menu->getContentSize(), director().windowSize());
    // With the anchor ignored, the position places the menu's lower left corner, not its middle.
    // The menu's own origin therefore falls on the window's centre, and item positions count from
    // there.
    EXPECT_EQ(menu->getPosition(), Vec2(360, 640));
    EXPECT_EQ(a->getLocalZOrder(), 0);
    EXPECT_EQ(b->getLocalZOrder(), 2);
    EXPECT_EQ(menu->state(), Menu::State::Waiting);
    EXPECT_EQ(menu->selectedItem(), nullptr);
    EXPECT_TRUE(menu->isCascadeOpacity());
    EXPECT_TRUE(menu->touchListener()->isSwallow());

    // The item's own size and image placement; its images are parts.
    EXPECT_EQ(a->getContentSize(), Size(100, 60));
    EXPECT_EQ(a->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(a->getChildrenCount(), 0u);
    EXPECT_EQ(a->normalImage()->getPosition(), Vec2(50, 30));

    // Left where it starts, an item at (0, 0) is on the window's centre.
    scene->addChild(menu);
    // This is the lower right corner of both items, which lie on top of each other; b has the
    // higher z order and is the one to act.
    tap(360 + 50, 640 - 30);
    EXPECT_EQ(take(), (std::vector<std::string>{"b"}));
}

TEST_F(MenuTest, TheSelectionFollowsTheFingerAndTheItemUnderItWhenLiftedActs) {
    MenuItem* left = makeItem("left", {200, 300});    // x 150..250
    MenuItem* right = makeItem("right", {400, 300});  // x 350..450
    Menu* menu = makeMenu({left, right});

    // The left item spans y 270..330, so (250, 330) is exactly its upper right corner.
    h.touchDown(250, 330);  // the corner counts
    h.step();
    EXPECT_EQ(menu->state(), Menu::State::Tracking);
    EXPECT_EQ(menu->selectedItem(), left);
    EXPECT_TRUE(left->isSelected());
    EXPECT_TRUE(left->selectedImage()->isVisible());
    EXPECT_FALSE(left->normalImage()->isVisible());

    h.touchMove(300, 300);  // between the two: nothing selected
    h.step();
    EXPECT_EQ(menu->selectedItem(), nullptr);
    EXPECT_FALSE(left->isSelected());
    EXPECT_TRUE(left->normalImage()->isVisible());
    // The touch began on the left item, but the selection isn't bound to where it started: moving
    // onto the right item selects that one, and lifting there runs its callback alone.
    h.touchMove(360, 300);
    h.step();
    EXPECT_EQ(menu->selectedItem(), right);
    h.touchUp(360, 300);
    h.step();
    EXPECT_EQ(take(), (std::vector<std::string>{"right"}));
    EXPECT_FALSE(right->isSelected());
    EXPECT_EQ(menu->state(), Menu::State::Waiting);

    // Lifted off every item: nothing acts, and the menu waits again.
    h.touchDown(200, 300);
    h.step();
    h.touchMove(600, 900);
    h.step();
    h.touchUp(600, 900);
    h.step();
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(menu->state(), Menu::State::Waiting);

    // A cancelled touch only unselects.
    h.touchDown(200, 300);
    h.step();
    // The finger is still over the item here, so a plain lift would have acted.
    h.touchCancel(200, 300);
    h.step();
    EXPECT_TRUE(take().empty());
    EXPECT_FALSE(left->isSelected());
    EXPECT_EQ(menu->state(), Menu::State::Waiting);
}

TEST_F(MenuTest, TheTopmostVisibleEnabledItemIsPickedAndRefusedTouchesGoBelow) {
    MenuItem* low = makeItem("low", {200, 300});
    // Both items share one place; the later one in the list has the higher z order and is tried
    // first.
    MenuItem* high = makeItem("high", {200, 300});
    Menu* menu = makeMenu({low, high});
    tap(200, 300);
    EXPECT_EQ(take(), (std::vector<std::string>{"high"}));

    high->setVisible(false);
    tap(200, 300);
    EXPECT_EQ(take(), (std::vector<std::string>{"low"}));
    high->setVisible(true);

    high->setEnabled(false);
    EXPECT_TRUE(high->disabledImage()->isVisible());
    EXPECT_FALSE(high->normalImage()->isVisible());
    tap(200, 300);
    EXPECT_EQ(take(), (std::vector<std::string>{"low"}));

    // No item under the touch, a disabled menu or a hidden ancestor: refused.
    tap(600, 900);
    EXPECT_EQ(take(), (std::vector<std::string>{"floor"}));
    menu->setEnabled(false);
    tap(200, 300);
    EXPECT_EQ(take(), (std::vector<std::string>{"floor"}));
    menu->setEnabled(true);
    // Removal makes the parent give up its reference, so this one keeps the menu alive until the
    // holder takes it.
    RefPtr<Menu> keep(menu);
    menu->removeFromParent(false);
    Node* holder = add(scene, 1);
    holder->addChild(menu);
    holder->setVisible(false);
    tap(200, 300);
    EXPECT_EQ(take(), (std::vector<std::string>{"floor"}));

    // Items follow their transform: a scaled holder doubles the touch area.
    holder->setVisible(true);
    holder->setScale(2.f);  // low now spans x 300..500, y 540..660
    // In the holder's space this is (249.5, 329.5), just inside the item's 150..250 by 270..330;
    // without the scale the touch would miss. The high item is still disabled, which leaves low to
    // act.
    tap(499, 659);
    EXPECT_EQ(take(), (std::vector<std::string>{"low"}));
}

TEST_F(MenuTest, LeavingTheSceneOrLosingTheItemEndsTheTrackingWithoutAnAction) {
    MenuItem* item = makeItem("item", {200, 300});
    Menu* menu = makeMenu({item});
    RefPtr<Menu> keep(menu);

    h.touchDown(200, 300);
    h.step();
    // The state is checked with no step in between: leaving the scene has to end the tracking at
    // once, not at the next touch event.
    menu->removeFromParent(false);
    EXPECT_EQ(menu->state(), Menu::State::Waiting);
    EXPECT_FALSE(item->isSelected());
    // The lift of the abandoned touch must leave nothing behind; the next take() expects a single
    // entry, from the fresh tap alone.
    h.touchUp(200, 300);
    h.step();
    scene->addChild(menu);
    tap(200, 300);  // tracks afresh
    EXPECT_EQ(take(), (std::vector<std::string>{"item"}));

    h.touchDown(200, 300);
    h.step();
    // Keeps the item alive after the menu lets go of it, so that the lift comes while the item
    // exists but is no longer in the menu.
    RefPtr<MenuItem> held(item);
    item->removeFromParent();
    h.touchUp(200, 300);
    h.step();
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(menu->state(), Menu::State::Waiting);

    // An item disabled while held does not act either.
    MenuItem* other = makeItem("other", {400, 300});
    menu->addChild(other);
    h.touchDown(400, 300);
    h.step();
    other->setEnabled(false);
    h.touchUp(400, 300);
    h.step();
    EXPECT_TRUE(take().empty());
}

TEST_F(MenuTest, AnItemMadeWithoutImagesTakesItsFramesAndItsCallbackMayRemoveTheMenu) {
    MenuItem* item = MenuItem::create();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getContentSize(), Size());
    item->setNormalFrame("item_on.webp");
    item->setSelectedFrame("item_on.webp");
    item->setDisabledFrame("item_off.webp");
    item->selectedImage()->setColor(Color3B::GRAY);
    // The size follows the normal frame, 90 by 50, and not the 80 by 40 of the disabled frame set
    // after it.
    EXPECT_EQ(item->getContentSize(), Size(90, 50));
    int userValue = 7;
    item->setUserData(&userValue);
    Menu* menu = nullptr;
    // The callback captures menu by reference because the menu is made only later, from this very
    // item; the pointer is filled in before the tap. Removing the menu in here happens while it is
    // still handling the touch, so it has to outlive its own handler.
    item->setCallback([&](Ref* sender) {
        trace.push_back(*static_cast<int*>(static_cast<Node*>(sender)->getUserData()) == 7 ? "sender" : "?");
        menu->removeFromParent();
    });
    item->setPosition(100, 100);
    menu = makeMenu({item});
    WeakRef<Menu> alive(menu);
    tap(100, 100);
    EXPECT_EQ(take(), (std::vector<std::string>{"sender"}));
    // The weak reference doesn't keep the menu alive, so null after this step shows that nothing
    // still holds on to it.
    h.step();
    EXPECT_EQ(alive.get(), nullptr);

    // Without a selected image the normal one shows while selected; a
    // disabled item without a disabled image shows the normal one.
    MenuItem* plain = MenuItem::create(Sprite::createFromFrame("item.webp"), nullptr, nullptr, nullptr);
    plain->selected();
    EXPECT_TRUE(plain->normalImage()->isVisible());
    // Disabling also clears the selection made just above.
    plain->setEnabled(false);
    EXPECT_FALSE(plain->isSelected());
    EXPECT_TRUE(plain->normalImage()->isVisible());
    // A sprite that already has a parent is refused as an image.
    Sprite* owned = Sprite::createFromFrame("item.webp");
    scene->addChild(owned);
    // The item is still created, only without an image and so with an empty size, while the sprite
    // stays with its first parent.
    MenuItem* refused = MenuItem::create(owned, nullptr, nullptr, nullptr);
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->getContentSize(), Size());
    EXPECT_EQ(owned->getParent(), scene);
}

// A subclass that lets its touches pass on, as a scrolling list needs.
class PassingMenu : public Menu {
public:
    static PassingMenu* create(const std::vector<MenuItem*>& items) { return createRef<PassingMenu>(items); }
    bool init(const std::vector<MenuItem*>& items) {
        if (!initWithItems(items)) return false;
        // A plain menu swallows its touches, so this is switched off once the base set-up has
        // succeeded.
        setSwallowsTouches(false);
        return true;
    }
    bool touchBegan(Touch* touch, Event* event) override {
        // Counted before the base decides, so refused touches would count too.
        ++began;
        return Menu::touchBegan(touch, event);
    }
    int began = 0;
};

TEST_F(MenuTest, ASubclassThatDoesNotSwallowSharesTheTouchWithWhatLiesBelow) {
    PassingMenu* menu = PassingMenu::create({makeItem("item", {200, 300})});
    menu->setPosition(0, 0);
    scene->addChild(menu);
    tap(200, 300);
    EXPECT_EQ(menu->began, 1);
    // The item acts only when the touch is lifted, so its name follows the floor's entry.
    EXPECT_EQ(take(), (std::vector<std::string>{"floor", "item"}));
}

}  // namespace
}  // namespace engine
