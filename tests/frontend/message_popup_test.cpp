// The message box: its build, each button and the back key, the closing
// guard and the mid-screen ad.

#include <gtest/gtest.h>

#include "engine/nodes/color_layer.h"
#include "engine/nodes/label.h"
#include "engine/ui/nine_slice_sprite.h"
#include "frontend/MessagePopup.h"
#include "popup_fixture.h"

namespace popuptest {
namespace {

// Each box opened here has Yes tied to outcome 0 and No to outcome 1. An Ok box runs outcome 0
// too, so the fourth argument of CreateLayer matters only for the No side.
class MessageBox : public PopupTest {
protected:
    MessagePopup* Open(MessagePopupBtnType type) {
        // The popup pointer is set before the box joins the scene, so a callback can look up
        // whether the box still has its parent at the moment it runs.
        MessagePopup* box = MessagePopup::CreateLayer("Leave the stage?", type, outcomes.Make(0), outcomes.Make(1));
        outcomes.popup = box;
        scene->addChild(box);
        return box;
    }
    Outcomes outcomes{2};  // yes, no
};

TEST_F(MessageBox, BuildsItsPanelLabelAndTheButtonsOfItsType) {
    MessagePopup* box = Open(MessagePopupBtnType::YesNo);
    ASSERT_EQ(box->getChildrenCount(), 1u);
    engine::Node* root = box->getChildren()[0];
    ASSERT_EQ(root->getChildrenCount(), 2u);
    auto* dim = dynamic_cast<engine::ColorLayer*>(root->getChildren()[0]);
    ASSERT_TRUE(dim);
    EXPECT_EQ(dim->getLocalZOrder(), -2);
    EXPECT_EQ(dim->getOpacity(), 204);
    EXPECT_EQ(dim->getColor(), engine::Color3B::BLACK);
    EXPECT_EQ(dim->getContentSize(), engine::Size(720, 1280));
    auto* panel = dynamic_cast<engine::NineSliceSprite*>(root->getChildren()[1]);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->getLocalZOrder(), -1);
    EXPECT_EQ(panel->getContentSize(), engine::Size(673, 414));
    EXPECT_EQ(Centre(panel), engine::Vec2(360, 379));

    engine::Label* label = box->GetMessageLabel();
    EXPECT_EQ(label->getString(), "Leave the stage?");
    EXPECT_FLOAT_EQ(label->fontSize(), 28);
    EXPECT_EQ(label->getContentSize(), engine::Size(600, 200));
    EXPECT_EQ(label->hAlign(), engine::HAlign::Center);
    EXPECT_EQ(label->vAlign(), engine::VAlign::Center);
    EXPECT_EQ(label->getParent(), panel);
    // Panel children are placed from its lower left corner (360 - 336.5, 379 - 207).
    const engine::Vec2 corner(360 - 336.5f, 379 - 207);
    // The corner works out to (23.5, 172), so the label's centre has to be at (363.5, 437) on the
    // screen.
    EXPECT_EQ(Centre(label), corner + engine::Vec2(340, 265));

    // All three buttons exist whatever the type; the type decides only which are visible.
    // Positions are relative to the panel's corner, so No at (132, 90) is expected at (155.5,
    // 262).
    struct Place {
        engine::Button* button;
        engine::Vec2 at;
        bool shown;
    } places[] = {{box->GetNoButton(), {132, 90}, true},
                  {box->GetYesButton(), {539, 90}, true},
                  {box->GetOkButton(), {335, 90}, false}};
    for (const Place& p : places) {
        EXPECT_EQ(Centre(p.button), corner + p.at);
        EXPECT_EQ(p.button->isVisible(), p.shown);
        EXPECT_EQ(p.button->getContentSize(), engine::Size(200, 90));
        EXPECT_EQ(p.button->pressedImage()->getColor(), engine::Color3B::GRAY);
        EXPECT_EQ(p.button->pressedImage()->frame(), p.button->normalImage()->frame());
    }

    // The first box is still in the scene here, and outcomes.popup now points to the second one.
    MessagePopup* ok = Open(MessagePopupBtnType::Ok);
    EXPECT_FALSE(ok->GetYesButton()->isVisible());
    EXPECT_FALSE(ok->GetNoButton()->isVisible());
    EXPECT_TRUE(ok->GetOkButton()->isVisible());
}

struct Answer {
    const char* what;
    MessagePopupBtnType type;
    // From 0 up this indexes the button array in the test body, so the order there and here must
    // stay the same. A negative value takes the key path instead.
    int button;  // 0 yes, 1 no, 2 ok, -1 the back key
    int outcome;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure;
// without it the struct would be shown as raw bytes.
void PrintTo(const Answer& a, std::ostream* out) { *out << a.what; }

class MessageAnswer : public MessageBox, public ::testing::WithParamInterface<Answer> {};

TEST_P(MessageAnswer, ClicksRunsTheOutcomeInPlaceAndGoes) {
    const Answer& a = GetParam();
    MessagePopup* box = Open(a.type);
    // A weak reference does not keep the box alive, so it turns null once the scene's removal has
    // released the last owner.
    engine::WeakRef<MessagePopup> alive(box);
    if (a.button < 0) {
        // Not inside the key event: one action step later.
        box->onKeyReleased(engine::KeyCode::BACK, nullptr);
        box->onKeyReleased(engine::KeyCode::A, nullptr);
        // Neither the back key nor the unrelated key may have run anything yet. The step that
        // follows runs the one outcome the back key left waiting.
        EXPECT_EQ(outcomes.runs, (std::vector<int>{0, 0}));
        Step();
    } else {
        engine::Button* buttons[] = {box->GetYesButton(), box->GetNoButton(), box->GetOkButton()};
        Tap(buttons[a.button]);
    }
    EXPECT_EQ(outcomes.runs, outcomes.Only(a.outcome));
    EXPECT_TRUE(outcomes.inParent);  // the callback still found it in the scene
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"snd05"}));
    EXPECT_EQ(alive.get(), nullptr);  // removed, and with it released
}

INSTANTIATE_TEST_SUITE_P(Buttons, MessageAnswer,
                         ::testing::Values(Answer{"Yes", MessagePopupBtnType::YesNo, 0, 0},
                                           Answer{"No", MessagePopupBtnType::YesNo, 1, 1},
                                           Answer{"Ok", MessagePopupBtnType::Ok, 2, 0},
                                           Answer{"BackOnYesNo", MessagePopupBtnType::YesNo, -1, 1},
                                           Answer{"BackOnOk", MessagePopupBtnType::Ok, -1, 0}),
                         [](const ::testing::TestParamInfo<Answer>& info) { return info.param.what; });

TEST_F(MessageBox, RunsOneOutcomeUnderADoubleBackKeyOrABackKeyAndATap) {
    MessagePopup* box = Open(MessagePopupBtnType::YesNo);
    // Both presses arrive before the step that carries out the closing, so the second one meets a
    // box that is already due to close. One outcome and one sound must come of the two.
    harness->keyPress(engine::KeyCode::BACK);
    harness->keyPress(engine::KeyCode::BACK);
    Step();
    EXPECT_EQ(outcomes.runs, outcomes.Only(1));
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"snd05"}));

    // A back key queued and a tap on Yes in the same frame: the tap comes first.
    outcomes = Outcomes(2);
    box = Open(MessagePopupBtnType::YesNo);
    const engine::Vec2 yes = Centre(box->GetYesButton());
    harness->touchDown(yes.x, yes.y);
    Step();
    // The key goes in first, yet its outcome waits for an action step, while the release of the
    // touch completes the tap at once within the input handling. Yes therefore wins and outcome 0
    // is expected.
    harness->keyPress(engine::KeyCode::BACK);
    harness->touchUp(yes.x, yes.y);
    Step();
    // The extra frames give the back key's waiting action time to show up as a second outcome,
    // should the guard fail to stop it.
    Frames(3);
    EXPECT_EQ(outcomes.runs, outcomes.Only(0));

    // The handlers themselves, called twice.
    outcomes = Outcomes(2);
    box = Open(MessagePopupBtnType::YesNo);
    // The first click takes the box out of the scene. This reference keeps the object alive, so
    // that the two further calls reach a closed box and not a destroyed one.
    engine::RefPtr<MessagePopup> keep(box);
    box->OnClick_No(nullptr);
    box->OnClick_Yes(nullptr);
    box->OnClick_No(nullptr);
    EXPECT_EQ(outcomes.runs, outcomes.Only(1));
}

TEST_F(MessageBox, EmptyCallbacksDoNothingAndTheBoxStillGoes) {
    MessagePopup* box = MessagePopup::CreateLayer("", MessagePopupBtnType::YesNo, nullptr, nullptr);
    engine::WeakRef<MessagePopup> gone(box);
    scene->addChild(box);
    Tap(box->GetYesButton());
    EXPECT_EQ(gone.get(), nullptr);

    // A callback that removes the box itself: the closing touches nothing more.
    MessagePopup* self = nullptr;
    // The lambda captures self by reference and reads it only at the tap, after this assignment.
    // That is why the variable is declared first and filled in a separate statement.
    self = MessagePopup::CreateLayer(
        "", MessagePopupBtnType::Ok, [&] { self->removeFromParent(); }, nullptr);
    engine::WeakRef<MessagePopup> alive(self);
    scene->addChild(self);
    Tap(self->GetOkButton());
    Step();
    EXPECT_EQ(alive.get(), nullptr);
}

TEST_F(MessageBox, AsksForTheMidScreenAdOnceWhileItExists) {
    // Calls made to the host before this point are dropped, so the counts below belong to this box
    // alone. Closing must not repeat call 80, and call 81 comes when the box is destroyed, not
    // when it opens.
    host.clear();
    MessagePopup* box = Open(MessagePopupBtnType::YesNo);
    EXPECT_EQ(HostCalls(80), 1);
    EXPECT_EQ(HostCalls(81), 0);
    Tap(box->GetNoButton());
    Step();  // destroyed with the frame's release
    EXPECT_EQ(HostCalls(80), 1);
    EXPECT_EQ(HostCalls(81), 1);
}

}  // namespace
}  // namespace popuptest
