// The count-down before a timed play and the pause popup: their builds, the
// count's timeline, the switches and the ways out.

#include <gtest/gtest.h>

#include "core/FileManager.h"
#include "core/HardwareInfo.h"
#include "engine/nodes/color_layer.h"
#include "engine/nodes/label.h"
#include "frontend/CountDownPopup.h"
#include "frontend/GamePausePopup.h"
#include "popup_fixture.h"

namespace popuptest {
namespace {

using engine::Vec2;

class CountDown : public PopupTest {};

// The parts are reached by child index, so the order matters: the popup holds one root, and the
// root holds the dim layer first and the window second. Something new put before either of them
// shifts these lookups.
TEST_F(CountDown, BuildsItsWindowAndFourHiddenNumbers) {
    CountDownPopup* popup = CountDownPopup::CreateLayer([] {});
    scene->addChild(popup);
    engine::Node* root = popup->getChildren()[0];
    auto* dim = dynamic_cast<engine::ColorLayer*>(root->getChildren()[0]);
    ASSERT_TRUE(dim);
    // 204 of 255 is an opacity of 80 percent.
    EXPECT_EQ(dim->getOpacity(), 204);
    engine::Node* window = root->getChildren()[1];
    EXPECT_EQ(window->getLocalZOrder(), -1);
    EXPECT_EQ(window->getPosition(), Vec2(360, 558));
    EXPECT_TRUE(window->isCascadeOpacity());
    EXPECT_EQ(window->getChildren()[0]->getPosition(), Vec2(360, 270));  // "start.webp"

    const auto& numbers = popup->GetNumbers();
    // This has to stop the test on failure, because the loop below indexes four entries without a
    // check.
    ASSERT_EQ(numbers.size(), 4u);
    const char* texts[] = {"3", "2", "1", "0"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(numbers[i]->getString(), texts[i]);
        EXPECT_EQ(numbers[i]->kind(), engine::Label::Kind::Bitmap);
        EXPECT_EQ(numbers[i]->font(), "fonts/wave.fnt");
        EXPECT_EQ(numbers[i]->getParent(), window);
        EXPECT_EQ(numbers[i]->getPosition(), Vec2(360, 270));
        // Opacity 0 and scale 2 are the resting state; the jump to scale 4 belongs to the
        // timeline, which has not begun here.
        EXPECT_EQ(numbers[i]->getOpacity(), 0);
        EXPECT_FLOAT_EQ(numbers[i]->getScale(), 2);
    }
}

// The frame counts add up at 60 frames a second from the moment the popup joins the scene: 1 + 14
// = 15 frames (0.25 s), + 30 + 15 = 60 (1.0 s), + 1 + 178 = 239, + 1 = 240 (4.0 s). Changing one
// count moves every later check.
TEST_F(CountDown, EachNumberZoomsHoldsAndFadesAndTheDoneRunsFourSecondsAfterItWasAdded) {
    int done = 0;
    bool inParent = false;
    // Declared apart from its creation because the callback captures it by reference and reads it
    // only when the count ends, by which time it is set.
    CountDownPopup* popup = nullptr;
    popup = CountDownPopup::CreateLayer([&] {
        ++done;
        inParent = popup->getParent() != nullptr;
    });
    engine::WeakRef<CountDownPopup> alive(popup);
    // The strong reference keeps the popup alive through the frames in which it has no parent. It
    // is dropped once the scene holds the popup; kept longer, it would stop the weak reference
    // from going null at the end.
    engine::RefPtr<CountDownPopup> held(popup);
    Frames(30);  // not counting until it is shown
    scene->addChild(popup);
    held.reset();
    const auto& numbers = popup->GetNumbers();
    engine::Label* three = numbers[0];
    engine::Label* two = numbers[1];
    Step();
    // One frame into the zoom: an even run from 4 to 2 over 15 frames would stand near 3.87 here.
    EXPECT_GT(three->getScale(), 3.5f);  // it starts at 4
    Frames(14);                          // 0.25 s
    EXPECT_EQ(three->getOpacity(), 255);
    EXPECT_FLOAT_EQ(three->getScale(), 2);
    EXPECT_EQ(two->getOpacity(), 0);
    // The back key and touches change nothing.
    harness->keyPress(engine::KeyCode::BACK);
    harness->touchDown(360, 558);
    // The finger stays down for these 30 frames, so a long press is covered as well as the lift.
    Frames(30);
    harness->touchUp(360, 558);
    Frames(15);  // 1.0 s: "3" has faded; "2" begins at the next frame
    EXPECT_EQ(three->getOpacity(), 0);
    EXPECT_EQ(two->getOpacity(), 0);
    Step();
    EXPECT_GT(two->getScale(), 3.5f);
    EXPECT_GT(two->getOpacity(), 0);
    // Frame 239, one short of the end, which pins the callback to exactly frame 240.
    Frames(178);
    EXPECT_EQ(done, 0);
    Step();  // 4.0 s
    EXPECT_EQ(done, 1);
    // The callback runs while the popup is still in the scene; the removal comes after it. From
    // here on the label pointers are stale, so only the flags and the weak reference are read.
    EXPECT_TRUE(inParent);
    EXPECT_TRUE(Sounds().empty());
    EXPECT_EQ(alive.get(), nullptr);  // removed, and with it released
    Frames(60);
    EXPECT_EQ(done, 1);
}

class Pause : public PopupTest {
protected:
    GamePausePopup* Open() {
        GamePausePopup* popup =
            GamePausePopup::CreateLayer(false, outcomes.Make(0), outcomes.Make(1), outcomes.Make(2));
        outcomes.popup = popup;
        // The last argument is the tag, by which the closing test looks the popup up again.
        scene->addChild(popup, 1, 1);
        return popup;
    }
    Outcomes outcomes{3};  // exit, retry, continue
};

TEST_F(Pause, BuildsFourButtonsOverTheDimInTheLanguageOfThePlayer) {
    GamePausePopup* popup = Open();
    engine::Node* root = popup->getChildren()[0];
    EXPECT_EQ(root->getChildrenCount(), 5u);  // the dim layer and four buttons, no panel
    struct Place {
        engine::Button* button;
        Vec2 at;
        const char* frame;
    } places[] = {{popup->GetMusicSwitch(), {278, 362}, "slide_bgmsoundon_kr.webp"},
                  {popup->GetEffectsSwitch(), {448, 362}, "slide_effectsoundon_kr.webp"},
                  {popup->GetExitButton(), {363, 233}, "button_exit_kr.webp"},
                  {popup->GetContinueButton(), {363, 104}, "button_continue_kr.webp"}};
    for (const Place& p : places) {
        SCOPED_TRACE(p.frame);
        EXPECT_EQ(Centre(p.button), p.at);
        EXPECT_EQ(FrameName(p.button), p.frame);
        EXPECT_EQ(p.button->pressedImage()->frame(), p.button->normalImage()->frame());
        EXPECT_EQ(p.button->pressedImage()->getColor(), engine::Color3B::GRAY);
    }

    // Japanese, another language, and an index outside the table (read as
    // the first language, as the texts do).
    for (const char* name : {"button_exit_jp.webp", "button_exit.webp"}) AddFrame(name, {300, 100});
    struct Language {
        int code;
        const char* frame;
    } languages[] = {{2, "button_exit_jp.webp"},
                     {1, "button_exit.webp"},
                     {8, "button_exit.webp"},
                     {16, "button_exit_kr.webp"},
                     {-1, "button_exit_kr.webp"}};
    // The language is set before each popup is built. Code 8 lies in the table and takes the name
    // without a suffix, while 16 and -1 fall outside it and take the "_kr" one.
    for (const Language& l : languages) {
        MainManager::GetInstance()->languageCode = l.code;
        EXPECT_EQ(FrameName(Open()->GetExitButton()), l.frame) << l.code;
    }
}

TEST_F(Pause, TheMusicSwitchClicksBothWaysAndTheEffectsSwitchOnlyWhenTurnedOn) {
    GamePausePopup* popup = Open();
    MainManager* manager = MainManager::GetInstance();
    ASSERT_TRUE(manager->GetSound_Bgm());
    ASSERT_TRUE(manager->GetSound_Eff());
    // The rows run in order on one popup, each starting from the state the last one left, hence
    // the two asserts above. A click is expected exactly when the effects are on after the tap:
    // row three turns them off and is silent, row four turns them on and is heard. Both switches
    // end off, which is what the saved file must show.
    struct Toggle {
        engine::Button* button;
        bool music;
        bool nowOn;
        bool click;
        const char* frame;
    } toggles[] = {
        {popup->GetMusicSwitch(), true, false, true, "slide_bgmsoundoff_kr.webp"},
        {popup->GetMusicSwitch(), true, true, true, "slide_bgmsoundon_kr.webp"},
        {popup->GetEffectsSwitch(), false, false, false, "slide_effectsoundoff_kr.webp"},
        {popup->GetEffectsSwitch(), false, true, true, "slide_effectsoundon_kr.webp"},
        // With the effects off, the music's click is not heard either.
        {popup->GetEffectsSwitch(), false, false, false, "slide_effectsoundoff_kr.webp"},
        {popup->GetMusicSwitch(), true, false, false, "slide_bgmsoundoff_kr.webp"},
    };
    for (const Toggle& t : toggles) {
        SCOPED_TRACE(t.frame);
        Tap(t.button);
        EXPECT_EQ(t.music ? manager->GetSound_Bgm() : manager->GetSound_Eff(), t.nowOn);
        EXPECT_EQ(Sounds(), t.click ? std::vector<std::string>{"snd05"} : std::vector<std::string>{});
        EXPECT_EQ(FrameName(t.button), t.frame);
        EXPECT_EQ(t.button->pressedImage()->frame(), t.button->normalImage()->frame());
    }
    EXPECT_EQ(popup->getParent(), scene);  // the popup stays
    EXPECT_EQ(outcomes.runs, (std::vector<int>{0, 0, 0}));
    // Saved in the settings file.
    std::unique_ptr<HardwareInfo> saved(FileManager::GetInstance()->ReadHardFile());
    ASSERT_TRUE(saved);
    EXPECT_FALSE(saved->sound_bgm);
    EXPECT_FALSE(saved->sound_eff);
}

TEST_F(Pause, ExitContinueAndTheBackKeyCloseItAndNothingRetries) {
    struct Way {
        const char* what;
        int button;  // 0 exit, 1 continue, -1 back key
        int outcome;
    } ways[] = {{"exit", 0, 0}, {"continue", 1, 2}, {"back", -1, 2}};
    for (const Way& w : ways) {
        SCOPED_TRACE(w.what);
        // Fresh counts for each pass, set before the popup is opened because its callbacks are
        // made from this object.
        outcomes = Outcomes(3);
        GamePausePopup* popup = Open();
        if (w.button < 0) {
            // Two presses with no frame between them must still give one outcome and one click.
            harness->keyPress(engine::KeyCode::BACK);
            harness->keyPress(engine::KeyCode::BACK);
            Step();
        } else {
            Tap(w.button == 0 ? popup->GetExitButton() : popup->GetContinueButton());
        }
        EXPECT_EQ(outcomes.runs, outcomes.Only(w.outcome));
        EXPECT_TRUE(outcomes.inParent);
        EXPECT_EQ(Sounds(), (std::vector<std::string>{"snd05"}));
        // The popup has to be gone before the next pass, which adds its own under the same tag.
        EXPECT_EQ(scene->getChildByTag(1), nullptr);
    }
}

}  // namespace
}  // namespace popuptest
