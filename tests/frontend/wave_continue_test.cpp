// The wave notice and the continue offer: the wave-progress row, the fade
// and time-out of the notice, the offer's build, count-down and gold, and
// one outcome per life.

#include <gtest/gtest.h>

#include "engine/nodes/label.h"
#include "engine/nodes/sprite.h"
#include "frontend/ContinuePopup.h"
#include "frontend/WaveNoticePopup.h"
#include "popup_fixture.h"

namespace popuptest {
namespace {

using engine::Vec2;
using Names = std::vector<std::string>;

// Tests of the wave notice, which has a single outcome. The notice is built straight into the
// scene and driven by frames, and outcomes counts how often its end callback runs.
class Waves : public PopupTest {
protected:
    // The wave is zero-based and bit i of mask marks wave i as a boss wave, so (1, 3, 0b100) is
    // the second of three waves with a boss in the third. The callback has to exist before the
    // popup does, so outcomes is told of the popup only after CreateLayer returns.
    WaveNoticePopup* Notice(GameMode mode, int wave, int count, int mask) {
        WaveNoticePopup* notice = WaveNoticePopup::CreateLayer(mode, 7, wave, count, mask, outcomes.Make(0));
        outcomes.popup = notice;
        scene->addChild(notice);
        return notice;
    }
    // The row's children of one frame, in the order added.
    std::vector<engine::Node*> OfFrame(engine::Node* row, const std::string& frame) const {
        std::vector<engine::Node*> out;
        for (engine::Node* child : row->getChildren())
            if (FrameName(child) == frame) out.push_back(child);
        return out;
    }
    Outcomes outcomes{1};
};

// The mark in a step depends on its index against the current wave 1: index 0 is behind it and
// cleared, index 1 is under way, and index 2 lies ahead and has its bit set in the mask.
TEST_F(Waves, TheRowOfAThreeWaveStageAtItsSecondWaveWithABossInTheThird) {
    WaveNoticePopup* notice = Notice(GameMode::Stage, 1, 3, 0b100);
    EXPECT_EQ(notice->GetRow()->getPosition(), Vec2(360, 640));
    EXPECT_EQ(notice->GetWaveLabel()->getString(), "2");
    EXPECT_FLOAT_EQ(notice->GetWaveLabel()->getScale(), 1);
    EXPECT_EQ(notice->GetWaveLabel()->getPosition(), Vec2(360, 212));
    EXPECT_EQ(notice->GetWaveLabel()->font(), "fonts/wave.fnt");
    EXPECT_EQ(ChildFrames(notice->GetWaveLabel()->getParent()), (Names{"wave.webp", ""}));

    // Steps and dots are children of the same row, so they are picked apart by frame name. Three
    // steps stand 80 apart around x 0, and the two dots sit halfway between neighbours, at -40 and
    // 40.
    const auto steps = OfFrame(notice->GetRow(), "wave_step.webp");
    ASSERT_EQ(steps.size(), 3u);
    const float xs[] = {-80, 0, 80};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(steps[i]->getPosition(), Vec2(xs[i], -164));
        // Without cascading opacity the fade of the notice would stop at the step image and leave
        // the marks inside it fully visible.
        EXPECT_TRUE(steps[i]->isCascadeOpacity());
    }
    EXPECT_EQ(ChildFrames(steps[0]), (Names{"wave_clear.webp"}));
    EXPECT_EQ(ChildFrames(steps[1]), (Names{"wave_ing.webp", "wave_arrow.webp"}));
    EXPECT_EQ(ChildFrames(steps[2]), (Names{"wave_boss.webp"}));
    engine::Node* marker = steps[1]->getChildren()[0];
    engine::Node* arrow = steps[1]->getChildren()[1];
    EXPECT_EQ(marker->getPosition(), Vec2(30, 30));
    EXPECT_EQ(arrow->getPosition(), Vec2(32, 30));
    const auto dots = OfFrame(notice->GetRow(), "wave_spot.webp");
    ASSERT_EQ(dots.size(), 2u);
    EXPECT_EQ(dots[0]->getPosition(), Vec2(-40, -164));
    EXPECT_EQ(dots[1]->getPosition(), Vec2(40, -164));

    // The marker turns 90 degrees per 0.4 s; the arrow blinks 0.2 s out, 0.2 s in.
    Frames(12);
    // 12 frames are 0.2 s at 60 frames a second: the arrow is at the end of its fade out. After 12
    // more it is back, and the marker has had its 0.4 s for a quarter turn. The margins of 1 and
    // 0.5 allow for rounding in the actions.
    EXPECT_LE(arrow->getOpacity(), 1);
    Frames(12);
    EXPECT_GE(arrow->getOpacity(), 254);
    EXPECT_NEAR(marker->getRotation(), 90, 0.5);

    // The current wave a boss wave: the marker and the boss, no arrow.
    notice = Notice(GameMode::Stage, 2, 3, 0b100);
    // Wave index 2 is now both the current one and the one whose bit is set, so the boss takes the
    // place the arrow had in the first notice.
    const auto last = OfFrame(notice->GetRow(), "wave_step.webp");
    ASSERT_EQ(last.size(), 3u);
    EXPECT_EQ(ChildFrames(last[1]), (Names{"wave_clear.webp"}));
    EXPECT_EQ(ChildFrames(last[2]), (Names{"wave_ing.webp", "wave_boss.webp"}));
}

// Runs one notice per mode through its whole life, checking the opacity at each turning point and
// then the exact frame in which the outcome runs.
TEST_F(Waves, TheNoticeFadesInStaysFadesOutAndEndsOnceAfterItsTime) {
    // Stage lasts 2 s: 12 frames in, 96 at full opacity, 12 out, 120 in all. Infinity lasts 1 s:
    // 6, 48 and 6. At frame 120 the time left is about zero, not below it; frame 121 takes it
    // below and queues the end, and frame 122 runs the outcome.
    struct Case {
        GameMode mode;
        int total;  // frames of the fades and the stay
        int fade;   // frames of each fade
        int done;   // the frame after the first one whose time left is below zero
    } cases[] = {{GameMode::Stage, 120, 12, 122}, {GameMode::Infinity, 60, 6, 62}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        outcomes = Outcomes(1);
        WaveNoticePopup* notice = Notice(c.mode, 4, 9, 0);
        // The popup is destroyed when it ends, so its end is checked through a weak reference; the
        // raw notice and root pointers must not be used after the outcome has run.
        engine::WeakRef<WaveNoticePopup> alive(notice);
        engine::Node* root = notice->GetRoot();
        EXPECT_EQ(root->getOpacity(), 0);
        // Outside Stage mode the row stays empty and the wave number is drawn at double size.
        if (c.mode != GameMode::Stage) {
            EXPECT_TRUE(notice->GetRow()->getChildren().empty());
            EXPECT_FLOAT_EQ(notice->GetWaveLabel()->getScale(), 2);
        }
        EXPECT_EQ(notice->GetWaveLabel()->getString(), "5");
        Frames(c.fade);
        EXPECT_EQ(root->getOpacity(), 255);
        Frames(c.total - 2 * c.fade);
        EXPECT_EQ(root->getOpacity(), 255);
        Frames(c.fade);
        EXPECT_LE(root->getOpacity(), 1);
        // This is one frame for both cases. It brings the count to done - 1, where the time has
        // run out but the callback must still be waiting.
        Frames(c.done - c.total - 1);
        EXPECT_EQ(outcomes.runs, (std::vector<int>{0}));
        Step();
        EXPECT_EQ(outcomes.runs, (std::vector<int>{1}));
        EXPECT_TRUE(outcomes.inParent);
        EXPECT_TRUE(Sounds().empty());  // no click at a time-out
        // Further frames would show a second outcome if the end had been queued more than once.
        Frames(5);
        EXPECT_EQ(outcomes.runs, (std::vector<int>{1}));
        EXPECT_EQ(alive.get(), nullptr);
    }
}

// Two ways to end twice are tried: two back keys before one frame, and a back key after the
// time-out has already queued the end.
TEST_F(Waves, TheBackKeyEndsTheNoticeEarlyWithAClickAndOnlyOnce) {
    WaveNoticePopup* notice = Notice(GameMode::Stage, 0, 2, 0);
    engine::WeakRef<WaveNoticePopup> alive(notice);
    Frames(30);
    harness->keyPress(engine::KeyCode::BACK);
    harness->keyPress(engine::KeyCode::BACK);
    Step();
    EXPECT_EQ(outcomes.runs, (std::vector<int>{1}));
    EXPECT_EQ(Sounds(), (Names{"snd05"}));
    EXPECT_EQ(alive.get(), nullptr);

    // A back key in the frame the time runs out: one outcome.
    outcomes = Outcomes(1);
    notice = Notice(GameMode::Infinity, 0, 1, 0);
    // The Infinity notice lasts 60 frames, so after 61 its time is below zero and its outcome runs
    // in the next frame. The handler is called directly to land in that gap.
    Frames(61);
    ASSERT_LT(notice->GetTimeLeft(), 0.f);  // the end is queued
    ASSERT_EQ(outcomes.runs, (std::vector<int>{0}));
    notice->onKeyReleased(engine::KeyCode::BACK, nullptr);
    Frames(3);
    EXPECT_EQ(outcomes.runs, (std::vector<int>{1}));
}

// Tests of the continue offer, which has two outcomes: slot 0 counts acceptances and slot 1
// refusals, so a result of {1, 0} means yes alone.
class Continue : public PopupTest {
protected:
    ContinuePopup* Offer(GameMode mode, int wave, int count, int mask, int price = 20000) {
        ContinuePopup* offer =
            ContinuePopup::CreateLayer(mode, 12, wave, count, mask, price, outcomes.Make(0), outcomes.Make(1));
        outcomes.popup = offer;
        scene->addChild(offer);
        return offer;
    }
    Outcomes outcomes{2};  // yes, no
};

TEST_F(Continue, BuildsTheBoardWithPriceGoldStageAndRow) {
    // The gold is set before the offer is built because the label takes its text at that point and
    // does not follow later changes by itself.
    MainManager::GetInstance()->GetUser()->gold = 12345;
    ContinuePopup* offer = Offer(GameMode::Stage, 1, 3, 0b100);
    // Root and board are found by child position, so a node inserted ahead of either makes these
    // checks look at the wrong one.
    engine::Node* root = offer->getChildren()[0];
    engine::Node* board = root->getChildren()[1];
    EXPECT_EQ(FrameName(board), "result_board.webp");
    EXPECT_EQ(board->getLocalZOrder(), -1);
    EXPECT_EQ(board->getPosition(), Vec2(359, 525));
    // On the board, in its own coordinates.
    struct Place {
        const engine::Node* node;
        const char* frame;
        Vec2 at;
    } places[] = {
        {offer->GetGoldLabel()->getParent(), "gold_shop2.webp", {184, 808}},
        {offer->GetTitleImage(), "text_stage.webp", {290, 722}},
        {offer->GetWaveCaption(), "text_wave.webp", {315, 313}},
        {offer->GetCloseButton(), "close.webp", {608, 754}},
        {offer->GetPayButton(), "button_continue_cost.webp", {313, 89}},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.frame);
        EXPECT_EQ(p.node->getParent(), board);
        EXPECT_EQ(FrameName(p.node), p.frame);
        EXPECT_EQ(p.node->getPosition(), p.at);
    }
    EXPECT_NE(std::find(ChildFrames(board).begin(), ChildFrames(board).end(), "text_continue_kr.webp"),
              ChildFrames(board).end());
    EXPECT_EQ(offer->GetGoldLabel()->getString(), "12345");
    EXPECT_EQ(offer->GetGoldLabel()->getAnchorPoint(), Vec2(1, 0.5f));
    EXPECT_EQ(offer->GetGoldLabel()->getPosition(), Vec2(195, 35));
    EXPECT_FLOAT_EQ(offer->GetGoldLabel()->fontSize(), 25);
    EXPECT_EQ(offer->GetPriceLabel()->getString(), "20000");
    EXPECT_EQ(offer->GetPriceLabel()->kind(), engine::Label::Kind::TrueType);
    EXPECT_EQ(offer->GetPriceLabel()->font(), "fonts/arial.ttf");
    EXPECT_EQ(offer->GetPriceLabel()->getPosition(), Vec2(220, 50));
    EXPECT_EQ(ChildFrames(offer->GetPayButton()), (Names{"gold.webp", ""}));
    EXPECT_EQ(offer->GetStageLabel()->getString(), "12");
    EXPECT_EQ(offer->GetStageLabel()->getAnchorPoint(), Vec2(0, 0.5f));
    EXPECT_EQ(offer->GetStageLabel()->font(), "fonts/stage_num.fnt");
    EXPECT_EQ(offer->GetCountDownLabel()->getString(), "");
    EXPECT_EQ(offer->GetCountDownLabel()->getPosition(), Vec2(314, 572));
    EXPECT_TRUE(offer->GetWaveCaption()->isVisible());
    EXPECT_EQ(offer->GetRow()->getPosition(), Vec2(315, 235));
    // The row at height 0, paced by the 16 s: the marker turns 90 degrees per 3.2 s.
    std::vector<engine::Node*> steps;
    for (engine::Node* child : offer->GetRow()->getChildren())
        if (FrameName(child) == "wave_step.webp") steps.push_back(child);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0]->getPosition(), Vec2(-80, 0));
    engine::Node* marker = steps[1]->getChildren()[0];
    // 96 frames are 1.6 s, half of the 3.2 s a quarter turn takes here, hence 45 degrees. The
    // notice turns its marker in 0.4 s of 2 s; this is the same fifth, taken of 16 s.
    Frames(96);
    EXPECT_NEAR(marker->getRotation(), 45, 0.5);

    // One wave: no caption and no row.
    offer = Offer(GameMode::Stage, 0, 1, 0);
    EXPECT_FALSE(offer->GetWaveCaption()->isVisible());
    EXPECT_TRUE(offer->GetRow()->getChildren().empty());

    // The endless mode: its title moved, the wave number on the row, no stage.
    offer = Offer(GameMode::Infinity, 6, 7, 0);
    EXPECT_EQ(FrameName(offer->GetTitleImage()), "text_infinity.webp");
    EXPECT_EQ(offer->GetTitleImage()->getPosition(), Vec2(314, 722));
    EXPECT_TRUE(offer->GetWaveCaption()->isVisible());
    EXPECT_EQ(offer->GetStageLabel()->getString(), "");
    // The endless mode has no fixed number of waves to lay out, so the row holds just one label:
    // the zero-based wave 6 shown as 7.
    ASSERT_EQ(offer->GetRow()->getChildrenCount(), 1u);
    auto* wave = dynamic_cast<engine::Label*>(offer->GetRow()->getChildren()[0]);
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->getString(), "7");
    EXPECT_FLOAT_EQ(wave->getScale(), 0.8f);
    EXPECT_EQ(wave->getPosition(), Vec2(0, 25));
    EXPECT_EQ(wave->font(), "fonts/continue_num.fnt");
}

// The label shows the time left rounded down: one frame in, 15.98 s reads 15, and after 901 frames
// 0.98 s reads 0. So 0 stays up for the last second before the offer declines.
TEST_F(Continue, CountsDownTheWholeSecondsAndDeclinesItselfWithAClickAfterSixteen) {
    ContinuePopup* offer = Offer(GameMode::Stage, 0, 1, 0);
    engine::WeakRef<ContinuePopup> alive(offer);
    Step();
    EXPECT_EQ(offer->GetCountDownLabel()->getString(), "15");
    Frames(15 * 60);
    EXPECT_EQ(offer->GetCountDownLabel()->getString(), "0");
    // This makes 959 frames, one short of 16 s. The next three cover the frame at zero, the one
    // that falls below it and the one that runs the refusal.
    Frames(58);
    EXPECT_EQ(outcomes.runs, (std::vector<int>{0, 0}));
    Frames(3);
    EXPECT_EQ(outcomes.runs, (std::vector<int>{0, 1}));
    EXPECT_TRUE(outcomes.inParent);
    EXPECT_EQ(Sounds(), (Names{"snd05"}));
    Frames(2);
    EXPECT_EQ(alive.get(), nullptr);
}

// Whichever way the offer is answered, and however many answers come close together, the two
// counters must add up to one.
TEST_F(Continue, PayCloseAndTheBackKeyEachRunOneOutcome) {
    struct Way {
        const char* what;
        int button;  // 0 pay, 1 close, -1 back key
        int outcome;
    } ways[] = {{"pay", 0, 0}, {"close", 1, 1}, {"back", -1, 1}};
    for (const Way& w : ways) {
        SCOPED_TRACE(w.what);
        outcomes = Outcomes(2);
        ContinuePopup* offer = Offer(GameMode::Stage, 0, 1, 0);
        engine::WeakRef<ContinuePopup> alive(offer);
        if (w.button < 0) {
            // The second key arrives before a frame has passed and must be swallowed: one refusal
            // and one click.
            harness->keyPress(engine::KeyCode::BACK);
            harness->keyPress(engine::KeyCode::BACK);
            Step();
        } else {
            Tap(w.button == 0 ? offer->GetPayButton() : offer->GetCloseButton());
        }
        EXPECT_EQ(outcomes.runs, outcomes.Only(w.outcome));
        EXPECT_EQ(Sounds(), (Names{"snd05"}));
        EXPECT_EQ(alive.get(), nullptr);
    }

    // A tap on pay that lands in the frame the time runs out: yes alone.
    outcomes = Outcomes(2);
    ContinuePopup* offer = Offer(GameMode::Stage, 0, 1, 0);
    // 958 frames and the one after the press leave about 1/60 s. The lift, the back key and the
    // time-out then all fall within the last three frames, and the lift, sent first, must win.
    Frames(16 * 60 - 2);
    const Vec2 pay = Centre(offer->GetPayButton());
    harness->touchDown(pay.x, pay.y);
    Step();
    ASSERT_EQ(outcomes.runs, (std::vector<int>{0, 0}));
    harness->touchUp(pay.x, pay.y);
    harness->keyPress(engine::KeyCode::BACK);
    Frames(3);
    EXPECT_EQ(outcomes.runs, (std::vector<int>{1, 0}));

    // The gold plate is an image and the store handler is bound to nothing:
    // a tap on the plate does nothing, and the handler itself only clicks.
    outcomes = Outcomes(2);
    offer = Offer(GameMode::Stage, 0, 1, 0);
    // Reading the sounds also clears them; this drops the click of the previous offer so that the
    // check after the tap sees new ones only.
    Sounds();
    Tap(offer->GetGoldLabel()->getParent());
    EXPECT_TRUE(Sounds().empty());
    offer->OnClick_Store(nullptr);
    EXPECT_EQ(Sounds(), (Names{"snd05"}));
    Step();
    EXPECT_EQ(outcomes.runs, (std::vector<int>{0, 0}));
}

TEST_F(Continue, AGoldPurchaseShowsAtOnceAndOtherMessagesChangeNothing) {
    MainManager::GetInstance()->GetUser()->gold = 100;
    ContinuePopup* offer = Offer(GameMode::Stage, 0, 1, 0);
    EXPECT_EQ(offer->GetGoldLabel()->getString(), "100");
    // Changed behind the label's back: 100 on the label against 900 held tells an ignored message
    // from one that refreshed the text.
    MainManager::GetInstance()->GetUser()->gold = 900;
    HostMessage('y');
    EXPECT_EQ(offer->GetGoldLabel()->getString(), "100");
    HostMessage('z', {2});  // a credited pack; the bridge adds its gold first
    // Compared with the gold now held, so the test does not depend on the pack's size. The check
    // below it is needed too: without it a message that added nothing would pass with 900.
    EXPECT_EQ(offer->GetGoldLabel()->getString(), std::to_string(MainManager::GetInstance()->GetGold()));
    EXPECT_GT(MainManager::GetInstance()->GetGold(), 900);
}

}  // namespace
}  // namespace popuptest
