// Whole plays through the game flow on the headless engine: results with
// their gold, stars and saved record, lives and continues, boss waves, the
// endless mode's maps, the time attack, the pause hold, versus matches and
// the ways out of the scene.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "core/AudioManager.h"
#include "engine/actions/action_basic.h"
#include "engine/headless/log_capture.h"
#include "engine/nodes/label.h"
#include "frontend/ContinuePopup.h"
#include "frontend/CountDownPopup.h"
#include "frontend/GamePausePopup.h"
#include "frontend/GameResultPopup.h"
#include "frontend/MessagePopup.h"
#include "frontend/WaveNoticePopup.h"
#include "play_fixture.h"

namespace playtest {
namespace {

// Gathers what the tests below share: the live manager and user record, the list the result board
// was given, and a way to take a map file away mid-play. Most tests write maps and stage files
// first, start a play, then set its fields directly to reach a rare moment without playing up to
// it.
class Flow : public PlayTest {
protected:
    static MainManager* Manager() { return MainManager::GetInstance(); }
    static UserInfo* User() { return Manager()->GetUser(); }
    // Gives an empty list when no result board is over the play, so a comparison with a full list
    // fails cleanly instead of reading through null.
    static std::vector<int> BoardData(GameScene* play) {
        auto* board = PopupOver<GameResultPopup>(play);
        return board ? board->GetData() : std::vector<int>{};
    }
    // The number is padded to five digits, so 60 becomes N_00060. Removing a file that does not
    // exist returns false and fails the test, which catches a map that was never written. The
    // ASSERT leaves only this helper; the calling test runs on with the failure recorded.
    void RemoveNormalMap(int number) {
        char name[16];
        std::snprintf(name, sizeof name, "N_%05d", number);
        ASSERT_TRUE(fs::remove(base / "assets" / "mapData" / name));
    }
};

TEST_F(Flow, AClearedStagePaysItsGoldStarsAndRecordAndSavesThem) {
    WriteMap(MapType::Normal, 1, 0, {{8, 0, Normal(0, 1)}});
    WriteStage(1, {Wave{}}, 1000, 9000, 20000);
    GameScene* play = Open(GameMode::Stage, 1);
    ASSERT_TRUE(play);
    // One wave: no notice, the first life starts half a second later.
    EXPECT_EQ(PopupOver<WaveNoticePopup>(play), nullptr);
    // Half a second is 30 frames at 60 a second; one frame of slack on each side allows for where
    // the timer starts counting.
    const int frames = FramesUntil([&] { return play->lives == 1; }, 60);
    EXPECT_GE(frames, 29);
    EXPECT_LE(frames, 31);
    ASSERT_GT(FramesUntil([&] { return play->playState == PlayState::Playing; }), 0);

    play->playScore = 8950;  // the block's 50 makes 9000: two of the three stars
    Throw(play, {360, 280}, b2Vec2(0, 21));
    ASSERT_GT(FramesUntil([&] { return play->playState == PlayState::Result; }, 120), 0);
    EXPECT_TRUE(play->blocks.empty());
    EXPECT_EQ(play->playScore, 9000);
    // The play time depends on how long the ball flew, so the expected gold is worked out from it
    // rather than fixed. After 2 s it would be (9000 - 10) * 0.02 = 179.8, cut to 179; the result
    // never goes below 10.
    const int gold = std::max(10, static_cast<int>(std::trunc((9000.f - play->playTime * 5.f) * 0.02f)));
    EXPECT_TRUE(play->resultWon);
    EXPECT_EQ(play->resultStars, 2);
    EXPECT_EQ(play->resultGold, gold);
    EXPECT_EQ(play->goldEarned, gold);
    EXPECT_EQ(BoardData(play), (std::vector<int>{1, 0, 1, 2, 9000, gold}));
    EXPECT_EQ(Manager()->GetGold(), 20000 + gold);
    EXPECT_EQ(Manager()->GetStar(0), 2);
    EXPECT_EQ(HostCalls(42), 1);  // one cloud save
    EXPECT_GE(HostCalls(83), 1);  // the bar ad hides

    // A second result in the same play changes nothing.
    play->RunGameAction(GameAction::Result, 0);
    // The repeated result carried 0, a loss, so a play that took it would turn to lost, pay again
    // and save again. The win, the gold and the save count must all stay as they were.
    EXPECT_TRUE(play->resultWon);
    EXPECT_EQ(Manager()->GetGold(), 20000 + gold);
    EXPECT_EQ(HostCalls(42), 1);

    std::unique_ptr<UserInfo> saved = SavedUser();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->gold, 20000 + gold);
    // An ASSERT, because the next line indexes the list and must not run on an empty one.
    ASSERT_EQ(saved->starList.size(), 1u);
    EXPECT_EQ(saved->starList[0], 2);
    EXPECT_EQ(saved->stageClearCount, 1);

    // The board's menu button goes home: the main menu 0.4 s later, after its fade.
    Tap(PopupOver<GameResultPopup>(play)->GetMenuButton());
    // The 0.4 s delay alone is 24 frames; demanding more than 30 shows that the fade is waited for
    // as well.
    ASSERT_GT(FramesUntil([] { return AtMainMenu(); }, 60), 30);
    EXPECT_EQ(HostCalls(84), 0);  // no full-screen ad before a review was asked
}

// Runs the result action directly on started plays with chosen score, time and wave, so no frame
// passes between setting the values and paying. Each mode's gold, board data and saved record can
// then be checked to the exact number.
TEST_F(Flow, TheResultPaysAndRecordsByMode) {
    WriteOpenMap(MapType::Normal, 1);
    WriteStage(1, {Wave{}});
    for (int n = 1; n <= 30; ++n) WriteOpenMap(MapType::Normal, n);
    for (int n : Manager()->GetGoldStageList()) WriteOpenMap(MapType::Gold, n);
    WriteOpenMap(MapType::Normal, 5);
    // With the count at 1 the time attack gets by with map 1; its own test further down writes no
    // other map.
    Manager()->normalMapCount = 1;
    User()->score[0] = 9;  // the best endless wave so far, counted from 0

    struct Case {
        const char* what;
        GameMode mode;
        int number;
        bool won;
        int score;
        float seconds;
        // Gold collected in play is put into goldEarned before the result. Nothing collected pays
        // 0 with no minimum, while 3 is raised to 10.
        int collected;  // gold blocks' gold of modes 1 and 3
        // Counted from 0, as in the saved record: index 3 is shown on the board as wave 4, and the
        // stored best of 9 as 10.
        int wave;
        // Outside the gold modes it is (score - seconds * 5) * 0.02, at least 10. A stage won with
        // 9000 in 120 s gives 8400 * 0.02 = 168, and lost half of it, 84. Versus halves a loss
        // too, 54 to 27, but the endless play, though run as lost, keeps its full 950 * 0.02 = 19.
        // With 500 points the sum is -2, so 10 is paid.
        int gold;
        // The layout differs by mode. A stage starts with the win flag and ends with stars, score
        // and gold; endless gives wave, best wave, score, best score and gold; the time attack
        // score, best and gold; versus the win flag, total wins and gold.
        std::vector<int> data;
    } cases[] = {
        {"stage won", GameMode::Stage, 1, true, 9000, 120, 0, 0, 168, {1, 0, 1, 3, 9000, 168}},
        {"stage lost", GameMode::Stage, 1, false, 9000, 120, 0, 0, 84, {0, 0, 1, 0, 9000, 84}},
        {"stage, score under the time", GameMode::Stage, 1, true, 500, 120, 0, 0, 10, {1, 0, 1, 0, 500, 10}},
        {"gold stage, nothing collected", GameMode::GoldStage, 16, true, 0, 30, 0, 0, 0, {0}},
        {"mini game, 3 collected", GameMode::MiniGame, 0, true, 0, 30, 3, 0, 10, {10}},
        {"endless, fourth wave", GameMode::Infinity, 0, false, 1000, 10, 0, 3, 19, {4, 10, 1000, 1000, 19}},
        {"time attack", GameMode::Time, 0, true, 5000, 60, 0, 0, 94, {5000, 5000, 94}},
        {"versus won", GameMode::Multi, 5, true, 3000, 60, 0, 0, 54, {1, 1, 54}},
        {"versus lost", GameMode::Multi, 5, false, 3000, 60, 0, 0, 27, {0, 1, 27}},
    };
    // The cases share one user record, so their order matters. The three-star win comes before the
    // win with no stars, and the versus win before the loss that still expects one win on its
    // board.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameScene* play = Start(c.mode, c.number);
        ASSERT_TRUE(play);
        // Gold piles up from case to case, so each payment is checked as a difference.
        const int before = Manager()->GetGold();
        play->playScore = c.score;
        play->playTime = c.seconds;
        play->goldEarned = c.collected;
        play->waveIndex = c.wave;
        play->RunGameAction(GameAction::Result, c.won ? 1 : 0);
        EXPECT_EQ(play->playState, PlayState::Result);
        EXPECT_EQ(play->resultGold, c.gold);
        EXPECT_EQ(Manager()->GetGold() - before, c.gold);
        EXPECT_EQ(BoardData(play), c.data);
    }
    std::unique_ptr<UserInfo> saved = SavedUser();
    ASSERT_TRUE(saved);
    // Winning the gold stage is recorded even though nothing was collected in it.
    EXPECT_EQ(saved->goldStageClear, 16);
    EXPECT_EQ(saved->score[0], 9);     // wave 3 does not beat 9
    EXPECT_EQ(saved->score[1], 1000);  // endless score
    EXPECT_EQ(saved->score[2], 5000);  // time attack
    EXPECT_EQ(saved->score[3], 1);     // one versus win
    // The later win with 0 stars did not lower the stored 3.
    EXPECT_EQ(saved->starList, (std::vector<int>{3}));
}

TEST_F(Flow, LostLivesLeadToTheContinueOfferAndItsRisingPrice) {
    // One sturdy block that the lost balls leave standing, so the stage cannot be won by chance
    // and the block count after a continue shows that the field was kept.
    WriteOneWaveStage(0, {{0, 17, Normal(0, 9)}});
    GameScene* play = Start(GameMode::Stage, 1);
    ASSERT_TRUE(play);
    // The count holds the lives still in reserve: the ball now in play has already used one.
    // Losing it spends the last reserve and play goes on with 0, and only the next loss brings the
    // offer.
    EXPECT_EQ(play->lives, 1);
    LoseBall(play);
    ASSERT_GT(FramesUntil([&] { return play->playState == PlayState::Playing; }), 0);
    EXPECT_EQ(play->lives, 0);

    // Each offer is paid with its pay button; the price rises per continue
    // up to its last step.
    struct Offer {
        // Set to exactly the price, so a balance of 0 after paying proves that the full price was
        // taken and nothing more.
        int gold;
        int continuesBefore;
        // The step from 20000 to 30000 would lead to 110000 after nine continues if it went on;
        // 100000 is asked, so the last offer checks the ceiling.
        int price;
    } offers[] = {{20000, 0, 20000}, {30000, 1, 30000}, {100000, 9, 100000}};
    for (const Offer& o : offers) {
        SCOPED_TRACE(o.price);
        User()->gold = o.gold;
        // Written directly to jump to the last price step without buying all the continues before
        // it.
        play->continueCount = o.continuesBefore;
        LoseBall(play);
        ContinuePopup* offer = nullptr;
        // The condition also stores the popup it finds, so the pointer is ready for the checks
        // once the wait ends.
        ASSERT_GT(FramesUntil([&] { return (offer = PopupOver<ContinuePopup>(play)) != nullptr; }), 0);
        EXPECT_EQ(offer->GetPrice(), o.price);
        EXPECT_FALSE(play->pausedSchedulerTargets.empty());  // the play is held under it
        Tap(offer->GetPayButton());
        ASSERT_GT(FramesUntil([&] { return play->playState == PlayState::Playing; }), 0);
        EXPECT_EQ(Manager()->GetGold(), 0);
        // The counter stops at 9: the last offer starts from 9 and min(9 + 1, 9) leaves it there.
        EXPECT_EQ(play->continueCount, std::min(o.continuesBefore + 1, 9));
        EXPECT_EQ(play->lives, 0);  // the bought life is spent at once
        EXPECT_EQ(play->blocks.size(), 1u);
    }

    // Declined, the offer leaves the play lost.
    LoseBall(play);
    ContinuePopup* offer = nullptr;
    ASSERT_GT(FramesUntil([&] { return (offer = PopupOver<ContinuePopup>(play)) != nullptr; }), 0);
    Tap(offer->GetCloseButton());
    EXPECT_EQ(play->playState, PlayState::Result);
    EXPECT_FALSE(play->resultWon);
    EXPECT_EQ(BoardData(play)[0], 0);

    // A gold stage has one life and no continue.
    WriteOpenMap(MapType::Gold, 16);
    play = Start(GameMode::GoldStage, 16);
    ASSERT_TRUE(play);
    EXPECT_EQ(play->lives, 0);
    LoseBall(play);
    bool offered = false;
    ASSERT_GT(FramesUntil([&] {
                  // Checked on every frame and kept once true, so an offer that opened and closed
                  // again before the result would still be noticed.
                  offered = offered || PopupOver<ContinuePopup>(play);
                  return play->playState == PlayState::Result;
              }),
              0);
    EXPECT_FALSE(offered);
    EXPECT_FALSE(play->resultWon);
}

// Follows a two-wave stage from the first notice into the boss wave. The block layer waits at y
// 2000 during a notice and must be back at 0 when play starts, both for the first wave and for the
// boss.
TEST_F(Flow, ABossWaveIsAnnouncedAndEntersBeforeTheLaunch) {
    WriteMap(MapType::Normal, 1, 0, {{0, 0, kGold}});  // clears by itself
    WriteMap(MapType::Boss, 3, 1, {{0, 21, Normal(0, 9)}}, 2, 40);
    WriteStage(1, {Wave{MapType::Normal, 1}, Wave{MapType::Boss, 3}});
    GameScene* play = Open(GameMode::Stage, 1);
    ASSERT_TRUE(play);
    WaveNoticePopup* notice = PopupOver<WaveNoticePopup>(play);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->GetCurrentWave(), 0);
    EXPECT_EQ(notice->GetWaveCount(), 2);
    // Bit n stands for the wave with index n, so a boss in the second of two waves gives binary
    // 10. The mask covers the whole stage and is the same on both notices.
    EXPECT_EQ(notice->GetBossWaveMask(), 0b10);
    EXPECT_EQ(play->blockLayer->getPosition(), engine::Vec2(0, 2000));
    EXPECT_FLOAT_EQ(AudioManager::GetInstance()->bgmVolume, 0.4f);

    ASSERT_GT(FramesUntil([&] { return play->playState == PlayState::Playing; }), 0);
    EXPECT_EQ(play->blockLayer->getPosition(), engine::Vec2(0, 0));
    // Remembered before the wave changes, because moving on to the next wave must not cost a life.
    const int livesLeft = play->lives;

    ASSERT_GT(FramesUntil([&] { return play->playState == PlayState::WaveBreak; }, 60), 0);
    EXPECT_EQ(play->waveIndex, 1);
    // The new grid comes from the boss map, written with 1 as its third argument; the endless test
    // writes 2 there and gets 26 columns.
    EXPECT_EQ(play->gridCols, 22);
    EXPECT_EQ(play->blocks.size(), 1u);
    EXPECT_FLOAT_EQ(AudioManager::GetInstance()->bgmVolume, 1.f);
    notice = PopupOver<WaveNoticePopup>(play);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->GetCurrentWave(), 1);
    EXPECT_EQ(notice->GetBossWaveMask(), 0b10);
    EXPECT_EQ(play->blockLayer->getPosition(), engine::Vec2(0, 2000));

    // The notice ends after its 2 s; the boss enters a second later and
    // the ball is launched without a life spent.
    const int frames = FramesUntil([&] { return play->playState == PlayState::Playing; }, 240);
    // Two seconds of notice and one of entrance make 180 frames. The few frames above that leave
    // room for the handover between the two.
    EXPECT_GE(frames, 180);
    EXPECT_LE(frames, 184);
    EXPECT_EQ(play->lives, livesLeft);
    EXPECT_EQ(play->blockLayer->getPosition(), engine::Vec2(0, 0));
    ASSERT_EQ(play->balls.size(), 1u);
    EXPECT_GT(Ball(play)->holdTime, 0);
}

TEST_F(Flow, ABossMaskKeepsOnlyTheWavesAnIntCanHold) {
    for (int n = 1; n <= 30; ++n) WriteOpenMap(MapType::Normal, n);
    GameScene* play = Start(GameMode::Infinity, 0);
    ASSERT_TRUE(play);
    // A last argument of 10 marks a boss and 0 an ordinary wave. Bosses are placed at a low bit,
    // at the highest bit of a 32-bit int and beyond it.
    for (int w = 1; w < 40; ++w) play->SetWaveData_Infos(w, 18, 18, 21, 0, 0, 1, w == 1 || w == 31 || w == 35 ? 10 : 0);
    User()->gold = 0;
    play->RunGameAction(GameAction::Continue, 0);
    auto* offer = PopupOver<ContinuePopup>(play);
    ASSERT_TRUE(offer);
    // Waves 1 and 31 set bits 1 and 31, which gives 0x80000002. Wave 35 has to be left out: a
    // shift wrapping at 32 would set bit 3 instead and give 0x8000000A. The cast is needed because
    // bit 31 makes the int negative.
    EXPECT_EQ(offer->GetBossWaveMask(), static_cast<int>(0x80000002u));
}

TEST_F(Flow, TheEndlessModeAddsTheNextReadableMapAndNeverWinsWithoutOne) {
    // Maps holding just a gold block clear without a hit, so the play moves from wave to wave with
    // no ball thrown.
    for (int n = 1; n <= 30; ++n) WriteMap(MapType::Normal, n, 0, {{0, 0, kGold}});
    GameScene* play = Open(GameMode::Infinity, 0);
    ASSERT_TRUE(play);
    ASSERT_TRUE(PopupOver<WaveNoticePopup>(play));  // even for the first wave
    ASSERT_GT(FramesUntil([&] { return play->playState == PlayState::Playing; }, 200), 0);

    // Wave 1 draws from 30..60; only 60 can still be read.
    for (int n = 1; n <= 30; ++n) RemoveNormalMap(n);
    // Three blocks and a different grid size tell this map from the one-block maps written before,
    // so the checks below prove which file was loaded.
    WriteMap(MapType::Normal, 60, 2, {{0, 0, kGold}, {1, 0, kGold}, {2, 0, kGold}});
    ASSERT_GT(FramesUntil([&] { return play->waveIndex == 1; }, 60), 0);
    // One entry is added per wave reached; map numbers that could not be read leave none behind.
    EXPECT_EQ(play->waveDatas.size(), 2u);
    EXPECT_EQ(play->gridCols, 26);
    EXPECT_FLOAT_EQ(play->waveDatas[1].ballSpeed, 21);
    EXPECT_EQ(play->blocks.size(), 3u);
    ASSERT_GT(FramesUntil([&] { return play->playState == PlayState::Playing; }, 200), 0);

    // No map left at all: the play ends, lost, on the wave it played.
    RemoveNormalMap(60);
    ASSERT_GT(FramesUntil([&] { return play->playState == PlayState::Result; }, 60), 0);
    // Clearing a wave with nothing to follow is a loss and not a win. The wave index and the wave
    // list stay at the last wave really played.
    EXPECT_FALSE(play->resultWon);
    EXPECT_EQ(play->waveIndex, 1);
    EXPECT_EQ(play->waveDatas.size(), 2u);
    // The board counts waves from 1 and the saved record from 0, so index 1 appears as 2 here and
    // as 1 in the next line.
    EXPECT_EQ(BoardData(play)[0], 2);
    EXPECT_EQ(Manager()->GetScore(0), 1);
}

TEST_F(Flow, ALongEndlessPlayKeepsOnlyItsLastStepsInTheLog) {
    for (int n = 1; n <= 30; ++n) WriteOpenMap(MapType::Normal, n);
    GameScene* play = Start(GameMode::Infinity, 0);
    ASSERT_TRUE(play);
    // Items lost on the floor, as an endless play has them for hours.
    auto lose = [&](int times) {
        for (int k = 0; k < times; ++k) play->RunGameAction(GameAction::ItemEffect, 0);
    };
    lose(20000);
    // The limit is measured rather than written down: another 20000 steps must leave the size
    // unchanged, whatever the limit is.
    const size_t kept = play->gameActionLog.size();
    EXPECT_LT(kept, 20000u);
    lose(20000);
    EXPECT_EQ(play->gameActionLog.size(), kept);
    // The newest step is the last one kept.
    play->RunGameAction(GameAction::ItemEffect, 13);  // past the falling kinds: only a sound
    // The size stays the same though a step was added, so an old one was dropped for it. Its value
    // 13 differs from the zeros before it, which lets the next line recognise it at the end.
    EXPECT_EQ(play->gameActionLog.size(), kept);
    EXPECT_EQ(play->gameActionLog.back(), std::make_pair(GameAction::ItemEffect, 13));
    EXPECT_EQ(play->playState, PlayState::Playing);
}

TEST_F(Flow, TheTimeAttackEndsAtSixtySecondsOnce) {
    WriteOpenMap(MapType::Normal, 1);
    Manager()->normalMapCount = 1;
    GameScene* play = Open(GameMode::Time, 0);
    ASSERT_TRUE(play);
    EXPECT_TRUE(PopupOver<CountDownPopup>(play));
    EXPECT_EQ(PopupOver<WaveNoticePopup>(play), nullptr);
    ASSERT_GT(FramesUntil([&] { return play->playState == PlayState::Playing; }), 0);

    // Starting half a second before the limit leaves about 30 frames to run instead of a full
    // minute.
    play->playTime = 59.5f;
    play->playScore = 700;
    const int frames = FramesUntil([&] { return play->playState == PlayState::Result; }, 60);
    EXPECT_GE(frames, 29);
    EXPECT_LE(frames, 31);
    // The time stops at exactly 60 and does not keep the overshoot of the last frame.
    EXPECT_FLOAT_EQ(play->playTime, 60);
    EXPECT_TRUE(play->resultWon);
    // (700 - 60 * 5) * 0.02 is 8, which is raised to the minimum of 10.
    EXPECT_EQ(play->resultGold, 10);
    EXPECT_EQ(Manager()->GetScore(2), 700);
    // Further frames after the limit must neither move the clock nor run the result again; a
    // second run would show as a second cloud save.
    Frames(10);
    EXPECT_FLOAT_EQ(play->playTime, 60);
    EXPECT_EQ(HostCalls(42), 1);
}

TEST_F(Flow, AHoldFreezesExactlyWhatRanAndTheResumeGoesOn) {
    WriteOneWaveStage(0, {{4, 4, kBomb}, {12, 12, Normal(0, 9)}});
    GameScene* play = Start(GameMode::Stage, 1);
    ASSERT_TRUE(play);
    Throw(play, {100, 600}, b2Vec2(0, 10));
    // The fuse lasts 30 frames. Ten of them run before the hold, which leaves 20 to burn after the
    // resume.
    ASSERT_TRUE(play->HitBlock(engine::Vec2{4, 4}, 1, {}));  // a 0.5 s fuse starts
    Frames(10);
    const float y = play->balls[0]->getPositionY();
    const float time = play->playTime;
    const float paddle = play->player->getPositionX();

    play->OnPause();
    EXPECT_TRUE(play->pausedSchedulerTargets.contains(play));
    // The fuse runs as an action on the bomb's sprite, so holding the scene's scheduler alone
    // would not stop it.
    EXPECT_TRUE(play->pausedActionTargets.contains(BlockSpriteAt(play, 4, 4)));
    bool later = false;
    // The hold covers what was running when it began. An action started afterwards is not in the
    // paused set and must still finish.
    play->runAction(engine::Call::create([&] { later = true; }));  // run after the hold
    // The touch stays down through the whole hold, so a paddle that still followed input would
    // have moved by the time it is compared.
    harness->touchDown(600, 500);
    // Sixty frames are well beyond the 20 left on the fuse, so the bomb still standing proves that
    // it was frozen and not merely slow.
    Frames(60);
    harness->touchUp(600, 500);
    Step();
    EXPECT_TRUE(later);
    EXPECT_FLOAT_EQ(play->balls[0]->getPositionY(), y);
    EXPECT_FLOAT_EQ(play->playTime, time);
    EXPECT_FLOAT_EQ(play->player->getPositionX(), paddle);
    EXPECT_TRUE(BlockAt(play, 4, 4));

    play->OnResume();
    EXPECT_TRUE(play->pausedActionTargets.empty());
    EXPECT_TRUE(play->pausedSchedulerTargets.empty());
    // The fuse burns its remaining 20 frames.
    const int frames = FramesUntil([&] { return !BlockAt(play, 4, 4); }, 60);
    EXPECT_GE(frames, 19);
    EXPECT_LE(frames, 22);
    EXPECT_GT(play->playTime, time);
    EXPECT_GT(play->balls[0]->getPositionY(), y);

    // A running versus match holds only the input.
    WriteOpenMap(MapType::Normal, 5);
    play = Start(GameMode::Multi, 5);
    ASSERT_TRUE(play);
    play->OnPause();
    EXPECT_TRUE(play->pausedActionTargets.empty());
    EXPECT_TRUE(play->pausedSchedulerTargets.empty());
    const float start = play->playTime;
    Frames(30);
    // Thirty frames must add half a second to the clock: the match goes on although OnPause was
    // called.
    EXPECT_NEAR(play->playTime - start, 0.5f, 1e-3);
    play->OnResume();
}

TEST_F(Flow, ThePauseOffersToQuitAndYesLeavesForTheMenu) {
    WriteOneWaveStage(0, {{0, 17, Normal(0, 9)}});
    WriteOpenMap(MapType::Normal, 5);
    for (GameMode mode : {GameMode::Stage, GameMode::Multi}) {
        SCOPED_TRACE(static_cast<int>(mode));
        // Forgets the host calls of the previous mode, so the exact counts below belong to this
        // round alone.
        host.clear();
        GameScene* play = Start(mode, mode == GameMode::Stage ? 1 : 5);
        ASSERT_TRUE(play);
        harness->keyPress(engine::KeyCode::BACK);
        Step();
        // Exit on the pause popup: the quit question holds the play.
        auto* pause = PopupOver<GamePausePopup>(play);
        ASSERT_TRUE(pause);
        Tap(pause->GetExitButton());
        auto* question = PopupOver<MessagePopup>(play);
        ASSERT_TRUE(question);
        EXPECT_EQ(question->getTag(), 1);
        EXPECT_EQ(question->GetBtnType(), MessagePopupBtnType::YesNo);
        EXPECT_EQ(PopupOver<GamePausePopup>(play), nullptr);
        EXPECT_EQ(HostCalls(83), 1);
        // The mid-screen ad: asked for by the pause outside a match, and by
        // the question while it is open.
        EXPECT_EQ(HostCalls(80), mode == GameMode::Stage ? 2 : 1);
        EXPECT_EQ(HostCalls(81), 1);
        // During a match the letter sent next means that the opponent left and would normally
        // bring a win. It arrives within the 24 frames before the exit, where it must no longer
        // produce a result or a save.
        Tap(question->GetYesButton());  // the play leaves 0.4 s later
        // A match plays on under the exit, but the host's word no longer ends it.
        HostMessage('u');
        Frames(5);
        EXPECT_NE(play->playState, PlayState::Result);
        EXPECT_EQ(HostCalls(42), 0);  // no result saved
        ASSERT_GT(FramesUntil([] { return AtMainMenu(); }, 60), 0);
        EXPECT_EQ(HostCalls(28), mode == GameMode::Multi ? 1 : 0);  // leaving the match, once
    }
}

TEST_F(Flow, AnInvitationOverAPausedPlayReleasesItsHold) {
    WriteOneWaveStage(0, {{0, 17, Normal(0, 9)}});
    GameScene* play = Start(GameMode::Stage, 1);
    ASSERT_TRUE(play);
    play->OnClick_Pause(nullptr);
    ASSERT_TRUE(PopupOver<GamePausePopup>(play));
    HostMessage('n');  // the popups go before they answer
    EXPECT_EQ(PopupOver<GamePausePopup>(play), nullptr);
    // No frame is run between the message and these checks: the popup and the hold on input must
    // go at once. The clock check after them shows that the scheduler was released too.
    EXPECT_FALSE(engine::EventDispatcher::isPaused(play));
    const float start = play->playTime;
    Frames(30);
    EXPECT_NEAR(play->playTime - start, 0.5f, 1e-3);
}

TEST_F(Flow, AHostPauseOverAHeldPlayOnlyWritesTheLog) {
    WriteOneWaveStage(0, {{0, 17, Normal(0, 9)}});
    GameScene* play = Start(GameMode::Stage, 1);
    ASSERT_TRUE(play);
    engine::testing::LogCapture log;
    play->OnPause();  // as the buy box holds it
    HostMessage('t');
    // The message is acted on a step later, so two frames give a wrongly opened popup time to
    // appear.
    Frames(2);
    EXPECT_EQ(log.count("PAUSE : Already Paused"), 1u);
    EXPECT_EQ(PopupOver<GamePausePopup>(play), nullptr);
    play->OnResume();

    // Not held, the same message opens the pause popup one step later.
    HostMessage('t');
    EXPECT_EQ(PopupOver<GamePausePopup>(play), nullptr);
    Step();
    EXPECT_TRUE(PopupOver<GamePausePopup>(play) || PopupOver<MessagePopup>(play));
    // The count is still the one from the held play, so the second message was not turned away.
    EXPECT_EQ(log.count("PAUSE : Already Paused"), 1u);
}

// The map has two blocks and none is hit, so the player's count stays at 2 and the opponent's
// count alone decides at the time limit.
TEST_F(Flow, AVersusMatchEndsByTheCountsAtTheLimitOrByTheHostsWord) {
    WriteMap(MapType::Normal, 5, 0, {{0, 0, Normal(0, 1)}, {2, 0, Normal(0, 1)}});
    struct Case {
        const char* what;
        // The remaining block count in four bytes, highest first. Against 3 the player's 2 blocks
        // win; 2 is a tie and counts as a loss, as does 1.
        unsigned char opponent[4];
        // In a match 't' means lost and 'u' that the opponent left. In a stage the same 't' asks
        // for a pause, so the meaning depends on the mode.
        char letter;  // 0: the time limit decides
        bool won;
    } cases[] = {
        {"fewer blocks than the opponent", {0, 0, 0, 3}, 0, true}, {"a tie", {0, 0, 0, 2}, 0, false},
        {"more blocks than the opponent", {0, 0, 0, 1}, 0, false}, {"the opponent left", {0, 0, 0, 2}, 'u', true},
        {"the match was lost", {0, 0, 0, 2}, 't', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.clear();
        GameScene* play = Start(GameMode::Multi, 5, "kr|Ann|jp|Bo");
        ASSERT_TRUE(play);
        Step();
        HostMessage('e', {c.opponent[0], c.opponent[1], c.opponent[2], c.opponent[3]});
        Step();
        EXPECT_EQ(play->vsCountLabels[1]->getString(), std::to_string(c.opponent[3]));
        if (c.letter) {
            HostMessage(c.letter);
            EXPECT_EQ(play->playState, PlayState::Playing);  // one step later
            Step();
        } else {
            // A tenth of a second before the 60 s limit is about 6 frames, within the 10 allowed.
            play->playTime = 59.9f;
            ASSERT_GT(FramesUntil([&] { return play->playState == PlayState::Result; }, 10), 0);
        }
        EXPECT_EQ(play->playState, PlayState::Result);
        EXPECT_EQ(play->resultWon, c.won);
        EXPECT_EQ(BoardData(play)[0], c.won ? 1 : 0);
        EXPECT_EQ(HostCalls(93), c.letter == 'u' ? 1 : 0);  // the toast
        // The host's word after the result decides nothing.
        HostMessage(c.won ? 't' : 'u');
        Step();
        EXPECT_EQ(play->resultWon, c.won);
        EXPECT_EQ(HostCalls(42), 1);
    }
    // Counts read as unsigned bytes.
    GameScene* play = Start(GameMode::Multi, 5);
    ASSERT_TRUE(play);
    HostMessage('e', {0x00, 0x00, 0x01, 0x2C});
    // 0x012C is 300. The next count, 0x80FF, has its high bits set and would come out wrong if the
    // bytes were read as signed.
    EXPECT_EQ(play->enemyRemainBlockCount, 300);
    HostMessage('e', {0x00, 0x00, 0x80, 0xFF});
    EXPECT_EQ(play->enemyRemainBlockCount, 0x80FF);
}

TEST_F(Flow, TheExitsOpenTheNextPlayAndCountTowardTheAd) {
    for (int n = 1; n <= 30; ++n) WriteOpenMap(MapType::Normal, n);
    for (int n : {15, 16, 17, 50, 51, 600, 601}) WriteStage(n, {Wave{}});
    WriteOpenMap(MapType::Gold, 16);
    Manager()->normalMapCount = 1;
    struct Case {
        const char* what;
        GameAction exit;
        GameMode mode;
        int number;
        // The gold stage already cleared: with 0 the exit from stage 15 leads into gold stage 16,
        // with 16 it goes straight to stage 16.
        int goldStageCleared;
        GameMode nextMode;
        // The time attack retried from number 7 opens with 0, so its number is not carried over.
        int nextNumber;
        // Index of the counter that must go up by one: 0 for a retry, and for the next stage 2, 3
        // or 4. Going from 16 to 17 counts in 2, from 50 to 51 in 3 and from 600 to 601 in 4.
        int adCounter;
    } cases[] = {
        {"the gold stage before 16", GameAction::NextStage, GameMode::Stage, 15, 0, GameMode::GoldStage, 16, 2},
        {"after the gold stage, its stage", GameAction::NextStage, GameMode::GoldStage, 16, 0, GameMode::Stage, 16, 2},
        {"gold stage already played", GameAction::NextStage, GameMode::Stage, 15, 16, GameMode::Stage, 16, 2},
        {"no gold map before 17", GameAction::NextStage, GameMode::Stage, 16, 16, GameMode::Stage, 17, 2},
        {"into the second range", GameAction::NextStage, GameMode::Stage, 50, 16, GameMode::Stage, 51, 3},
        {"into the third range", GameAction::NextStage, GameMode::Stage, 600, 16, GameMode::Stage, 601, 4},
        {"retry", GameAction::Retry, GameMode::Stage, 17, 0, GameMode::Stage, 17, 0},
        {"retry the time attack", GameAction::Retry, GameMode::Time, 7, 0, GameMode::Time, 0, 0},
        {"retry the endless mode", GameAction::Retry, GameMode::Infinity, 0, 0, GameMode::Infinity, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameScene* play = Start(c.mode, c.number);
        ASSERT_TRUE(play);
        User()->goldStageClear = c.goldStageCleared;
        // Read just before the exit because the cases share the counters and several raise the
        // same one.
        const int count = Manager()->adsCount[c.adCounter];
        play->RunGameAction(c.exit, 0);
        EXPECT_EQ(Manager()->adsCount[c.adCounter], count + 1);
        Frames(23);  // 0.38 s
        ASSERT_EQ(RunningPlay(), play);
        // The change is due at 0.4 s, one frame after the 23 already run. From here the old play
        // is compared by address and no longer read, since its scene has been replaced.
        ASSERT_GT(FramesUntil([&] { return RunningPlay() != play; }, 5), 0);
        GameScene* next = RunningPlay();
        ASSERT_TRUE(next);
        EXPECT_EQ(next->gameMode, c.nextMode);
        EXPECT_EQ(next->stageNumber, c.nextNumber);
        // The new play gets going after the fade.
        ASSERT_GT(FramesUntil([&] { return next->playState == PlayState::Playing; }, 300), 0);
    }
    // A versus board asks for the rematch itself: retry stays.
    WriteOpenMap(MapType::Normal, 5);
    GameScene* play = Start(GameMode::Multi, 5);
    play->RunGameAction(GameAction::Retry, 0);
    // Far longer than the 24 frames after which the other exits change the scene.
    Frames(40);
    EXPECT_EQ(RunningPlay(), play);
    EXPECT_TRUE(play->pausedSchedulerTargets.empty());
}

TEST_F(Flow, ADueReviewIsAskedFirstAndThatSceneShowsNoAd) {
    WriteOneWaveStage(0, {{0, 17, Normal(0, 9)}});
    struct Case {
        const char* what;
        int reviewCount;
        int clears;
        bool asked;
        int ads;
    } cases[] = {
        {"review due", 0, 10, true, 0},
        {"no review due: the home counter reaches its threshold", 1, 0, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.clear();
        GameScene* play = Start(GameMode::Stage, 1);
        ASSERT_TRUE(play);
        // Set after the start, so the decision made on going home sees exactly these values: no
        // review counted yet and 10 clears make it due, one review and no clears do not.
        User()->reviewCount = c.reviewCount;
        User()->stageClearCount = c.clears;
        play->RunGameAction(GameAction::GoHome, 0);
        EXPECT_EQ(play->isReviewAsked, c.asked);
        auto* question = PopupOver<MessagePopup>(play);
        EXPECT_EQ(question != nullptr, c.asked);
        // Without a question the play leaves by itself; with one, it needs the answer first. Both
        // ways must reach the main menu.
        if (question) Tap(question->GetYesButton());
        ASSERT_GT(FramesUntil([] { return AtMainMenu(); }, 60), 0);
        EXPECT_EQ(HostCalls(102), c.asked ? 1 : 0);  // the store page, on yes
        EXPECT_EQ(HostCalls(84), c.ads);
    }
}

}  // namespace
}  // namespace playtest
