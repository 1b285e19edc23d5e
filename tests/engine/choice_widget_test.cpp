// Radio groups, radio buttons and check boxes.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/nodes/sprite_frame_cache.h"
#include "engine/ui/check_box.h"
#include "engine/ui/radio_button.h"
#include "engine/ui/radio_group.h"
#include "widget_fixture.h"

namespace engine {
namespace {

class ChoiceTest : public WidgetTest {
protected:
    // The three frames differ in size (80, 70 and 60) so that a button's size of 80 x 80 can only
    // have come from its background image.
    void SetUp() override {
        WidgetTest::SetUp();
        RefPtr<Texture> sheet(Texture::create("sheet.png", {512, 512}, false));
        SpriteFrameCache::add("off.png", SpriteFrame::create(sheet.get(), Rect(0, 0, 80, 80)));
        SpriteFrameCache::add("down.png", SpriteFrame::create(sheet.get(), Rect(0, 0, 70, 70)));
        SpriteFrameCache::add("mark.png", SpriteFrame::create(sheet.get(), Rect(0, 0, 60, 60)));
    }

    // A group of `n` buttons 100 apart along y = 400, from x = 100; the handler traces "index".
    RadioGroup* makeGroup(int n) {
        // The buttons are children of the scene; the group hears of them only through add(). For n
        // = 3 they are centred at x = 100, 200 and 300, and being 80 wide they leave a gap of 20
        // between neighbours, so no tap can hit two of them.
        auto* group = RadioGroup::create();
        scene->addChild(group);
        for (int k = 0; k < n; ++k) {
            auto* b = RadioButton::create("off.png", "down.png", "mark.png");
            b->setPosition(100.f + 100.f * k, 400.f);
            scene->addChild(b);
            group->add(b);
        }
        // A "?" is appended when the button passed is not the one at the index passed, so a
        // mismatch makes the comparison of the trace fail.
        group->onChange([this, group](RadioButton* b, int index) {
            trace.push_back(std::to_string(index) + (group->button(index) == b ? "" : "?"));
        });
        return group;
    }
    // Returns which buttons are selected and checks on the way that each mark image shows exactly
    // when its button is selected.
    static std::vector<bool> marks(RadioGroup* g) {
        std::vector<bool> out;
        for (int k = 0; k < g->count(); ++k) {
            EXPECT_EQ(g->button(k)->isSelected(), g->button(k)->markImage()->isVisible());
            out.push_back(g->button(k)->isSelected());
        }
        return out;
    }
};

TEST_F(ChoiceTest, AGroupSelectsItsFirstButtonSilentlyAndEverySelectionRunsTheHandler) {
    auto* group = RadioGroup::create();
    scene->addChild(group);
    EXPECT_EQ(group->selectedIndex(), -1);
    // Set before any button is added, so that an event from the automatic first selection would
    // show up in the trace.
    group->onChange([this](RadioButton*, int index) { trace.push_back(std::to_string(index)); });
    for (int k = 0; k < 3; ++k) group->add(RadioButton::create("off.png", "down.png", "mark.png"));
    EXPECT_EQ(group->selectedIndex(), 0);
    EXPECT_EQ(marks(group), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(take().empty());

    group->select(2);
    group->select(2);  // already selected: the handler runs again
    group->select(0);
    EXPECT_EQ(take(), (std::vector<std::string>{"2", "2", "0"}));
    group->selectWithoutEvent(1);
    EXPECT_EQ(group->selectedIndex(), 1);
    EXPECT_EQ(marks(group), (std::vector<bool>{false, true, false}));
    // One below and one above the valid range 0..2: both setters ignore them, leaving the
    // selection at 1 and the handler silent.
    for (int bad : {-1, 3}) {
        group->select(bad);
        group->selectWithoutEvent(bad);
    }
    EXPECT_EQ(group->selectedIndex(), 1);
    EXPECT_TRUE(take().empty());

    // A button belongs to one group; the group keeps the buttons alive.
    auto* other = RadioGroup::create();
    scene->addChild(other);
    // The button still belongs to `group`, so this add changes nothing: `other` stays empty and
    // keeps the index -1.
    other->add(group->button(0));
    EXPECT_EQ(other->count(), 0);
    EXPECT_EQ(other->selectedIndex(), -1);
}

TEST_F(ChoiceTest, ClickingAButtonSelectsItAndHiddenButtonsTakeNoClicks) {
    auto* group = makeGroup(3);
    RadioButton* middle = group->button(1);
    EXPECT_EQ(middle->getContentSize(), Size(80, 80));
    h.touchDown(200, 400);
    h.step();
    EXPECT_TRUE(middle->pressedImage()->isVisible());
    EXPECT_FALSE(middle->backgroundImage()->isVisible());
    // The middle button spans x 160..240 and y 360..440, so the touch ends just inside its corner
    // and counts as a click.
    h.touchUp(239, 439);
    h.step();
    tap(200, 400);  // the selected button again
    EXPECT_EQ(take(), (std::vector<std::string>{"1", "1"}));
    EXPECT_EQ(marks(group), (std::vector<bool>{false, true, false}));

    // Ending outside is no click.
    h.touchDown(300, 400);
    h.step();
    // The third button ends at x = 340, one unit short of this point.
    h.touchUp(341, 400);
    h.step();
    EXPECT_TRUE(take().empty());

    // Two things are tested at once: the hidden third button lets the tap through to the floor,
    // and the middle one keeps its selection while hidden.
    middle->setVisible(false);
    group->button(2)->setVisible(false);
    tap(300, 400);
    EXPECT_EQ(take(), (std::vector<std::string>{"floor"}));
    EXPECT_EQ(group->selectedIndex(), 1);  // hidden, and still the selection

    // An explicit size stretches all three images and is the touch area.
    RadioButton* first = group->button(0);
    // Around (100, 400) the area is now x 30..170, y 380..420. The tap at (165, 415) lies outside
    // the old 80 x 80 square and hits; the one at (100, 425) lies inside the old square and
    // misses.
    first->setContentSize(Size(140, 40));
    EXPECT_EQ(first->backgroundImage()->getContentSize(), Size(140, 40));
    EXPECT_EQ(first->markImage()->getContentSize(), Size(140, 40));
    tap(165, 415);
    EXPECT_EQ(take(), (std::vector<std::string>{"0"}));
    tap(100, 425);
    EXPECT_EQ(take(), (std::vector<std::string>{"floor"}));
}

TEST_F(ChoiceTest, ACheckBoxTogglesOnClickAndChangesSilentlyFromCode) {
    auto* box = CheckBox::create("off.png", "down.png", "mark.png");
    box->setPosition(360, 640);
    box->setScale(0.5f);  // 40 x 40 on the screen
    scene->addChild(box);
    box->onChange([this](CheckBox*, bool on) { trace.push_back(on ? "on" : "off"); });
    EXPECT_FALSE(box->isSelected());
    // The scaled box spans x 340..380 and y 620..660. This point is inside it, while x = 390
    // further down would be inside only at full size.
    tap(375, 655);
    EXPECT_TRUE(box->isSelected());
    EXPECT_TRUE(box->markImage()->isVisible());
    // Unlike a radio button, a selected box is switched off by the next click.
    tap(360, 640);
    EXPECT_EQ(take(), (std::vector<std::string>{"on", "off"}));
    box->setSelected(true);
    EXPECT_TRUE(box->isSelected());
    EXPECT_TRUE(take().empty());
    tap(390, 640);  // outside the scaled box
    EXPECT_EQ(take(), (std::vector<std::string>{"floor"}));
    // Disabling keeps the state: the tap falls through to the floor and the box stays selected.
    box->setEnabled(false);
    tap(360, 640);
    EXPECT_EQ(take(), (std::vector<std::string>{"floor"}));
    EXPECT_TRUE(box->isSelected());
}

}  // namespace
}  // namespace engine
