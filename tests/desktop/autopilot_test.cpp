// The test pilot answers the popups over a play by tapping their buttons.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <utility>
#include <vector>

#include "autopilot.h"
#include "core/MetaInfo.h"
#include "frontend/ContinuePopup.h"
#include "frontend/GamePausePopup.h"
#include "frontend/GameResultPopup.h"
#include "frontend/MessagePopup.h"
#include "gameplay/play_fixture.h"

namespace playtest {
namespace {

class Pilot : public PlayTest {
protected:
    // Frames with the pilot looking after each, until `done`; the frames run, or -1.
    template <class F>
    int PilotUntil(Autopilot& pilot, F done, int limit = 1200) {
        for (int i = 1; i <= limit; ++i) {
            Step();
            if (done()) return i;
            pilot.Step();
        }
        return -1;
    }
};

TEST_F(Pilot, DeclinesTheContinueContinuesAPauseAndLeavesTheBoardForTheMenu) {
    WriteOneWaveStage(0, {{0, 17, Normal(0, 9)}});
    GameScene* play = Start(GameMode::Stage, 1);
    ASSERT_TRUE(play);
    Autopilot pilot(play);
    ASSERT_GT(PilotUntil(pilot, [&] { return Ball(play) && Ball(play)->holdTime <= 0; }), 0);  // launched

    // A pause: the pilot continues it.
    play->OnClick_Pause(nullptr);
    ASSERT_TRUE(PopupOver<GamePausePopup>(play));
    ASSERT_GT(PilotUntil(
                  pilot, [&] { return !PopupOver<GamePausePopup>(play); }, 10),
              0);
    EXPECT_FALSE(engine::EventDispatcher::isPaused(play));

    // The offer of a continue: declined, so the play is lost.
    MainManager::GetInstance()->GetUser()->gold = 1000000;
    play->RunGameAction(GameAction::Continue, 0);
    ASSERT_TRUE(PopupOver<ContinuePopup>(play));
    ASSERT_GT(PilotUntil(
                  pilot, [&] { return play->playState == PlayState::Result; }, 10),
              0);
    EXPECT_FALSE(play->resultWon);
    EXPECT_EQ(MainManager::GetInstance()->GetGold(), 1000000 + play->resultGold);

    // The board, then the review question (no), then the main menu.
    MainManager::GetInstance()->GetUser()->reviewCount = 0;
    MainManager::GetInstance()->GetUser()->stageClearCount = 10;
    ASSERT_TRUE(MainManager::GetInstance()->canReview());
    ASSERT_GT(PilotUntil(
                  pilot, [&] { return PopupOver<MessagePopup>(play) != nullptr; }, 10),
              0);
    EXPECT_EQ(PopupOver<GameResultPopup>(play), nullptr);
    ASSERT_GT(PilotUntil(
                  pilot, [] { return AtMainMenu(); }, 120),
              0);
    EXPECT_EQ(HostCalls(102), 0);  // no store page: the pilot said no
}

// The pilot meets a ball coming down with the part of the paddle that sends
// it into a block still standing: a lone block breaks before the ball comes
// back down a second time, wherever the block stands (high in a corner, by a
// side wall, low or halfway up).
TEST_F(Pilot, SendsTheBallAtALoneBlockFromItsFirstReturn) {
    for (Cell cell : {Cell{0, 17, Normal(0, 1)}, Cell{12, 14, Normal(0, 1)}, Cell{2, 8, Normal(0, 1)},
                      Cell{11, 11, Normal(0, 1)}}) {
        SCOPED_TRACE(testing::Message() << "block at " << cell.x << "," << cell.y);
        WriteOneWaveStage(0, {cell});
        GameScene* play = Start(GameMode::Stage, 1);
        ASSERT_TRUE(play);
        ASSERT_TRUE(BlockAt(play, cell.x, cell.y));
        Autopilot pilot(play);
        const float low = MetaInfo::GetInstance()->fieldSize.height / 2;
        int bounces = 0;  // off the paddle, once the pilot steers
        float lastVy = 0;
        const int frames = PilotUntil(
            pilot,
            [&] {
                if (const BallStatus* ball = Ball(play)) {
                    const b2Body* body = BodyOf(play->balls[0]);
                    const float vy = body->GetLinearVelocity().y;
                    if (ball->holdTime <= 0 && lastVy < 0 && vy > 0 && body->GetPosition().y * kPtm < low) ++bounces;
                    lastVy = vy;
                }
                const BlockStatus* block = BlockAt(play, cell.x, cell.y);
                return !block || block->isDead;
            },
            3000);
        EXPECT_GT(frames, 0);
        EXPECT_LE(bounces, 1);
    }
}

// A ball coming down by the right wall, where no part of the paddle but its
// outer eighth can meet it: the finger stays on the field, where the play
// takes its touch, and the paddle goes there and meets the ball.
TEST_F(Pilot, KeepsTheFingerOnTheFieldForABallComingDownByASideWall) {
    WriteOneWaveStage(0, {{0, 17, Normal(0, 9)}});
    GameScene* play = Start(GameMode::Stage, 1);
    ASSERT_TRUE(play);
    Throw(play, {600, 700}, {5, -20});
    Autopilot pilot(play);
    const float low = MetaInfo::GetInstance()->fieldSize.height / 2;
    bool lost = false;
    EXPECT_GT(PilotUntil(
                  pilot,
                  [&] {
                      lost = play->balls.empty() || play->playState != PlayState::Playing;
                      if (lost) return true;
                      const b2Body* ball = BodyOf(play->balls[0]);
                      return ball->GetLinearVelocity().y > 0 && ball->GetPosition().y * kPtm < low;
                  },
                  120),
              0);
    EXPECT_FALSE(lost);
}

// Balls coming down in turn, one of them always on its way, under a block
// that invincible blocks seal off: no bounce the pilot plans reaches it, so
// it meets each return of a ball with another part of the paddle, whichever
// ball comes down and whether or not another one already does.
TEST_F(Pilot, MeetsEachReturnOfABallWithAnotherPartWhenNoPlanReachesABlock) {
    std::vector<Cell> cells = {{8, 17, Normal(0, 9)}};
    for (auto [x, y] : {std::pair{6, 16}, std::pair{8, 16}, std::pair{10, 16}, std::pair{6, 17}, std::pair{10, 17}})
        cells.push_back({x, y, kInvincible});
    WriteOneWaveStage(0, cells);
    GameScene* play = Start(GameMode::Stage, 1);
    ASSERT_TRUE(play);
    for (int i = 1; i < 6; ++i)
        ASSERT_TRUE(play->SetBall({60.f + 110 * i, 300.f + 120 * i}, {i % 2 ? 5.f : -5.f, -20.f}, 1, false, 1, false));
    Throw(play, {60, 900}, {8, -19});
    Autopilot pilot(play);
    const float low = MetaInfo::GetInstance()->fieldSize.height / 2;
    std::map<const engine::BodySprite*, float> lastVy;
    std::set<int> parts;  // the angles, in degrees, the paddle sent balls off at
    int met = 0;
    PilotUntil(
        pilot,
        [&] {
            for (engine::BodySprite* ball : play->balls) {
                const b2Body* body = BodyOf(ball);
                const b2Vec2 v = body->GetLinearVelocity();
                float& before = lastVy[ball];
                if (before < 0 && v.y > 0 && body->GetPosition().y * kPtm < low) {
                    parts.insert(static_cast<int>(std::lround(std::atan2(v.y, v.x) * 180 / std::numbers::pi)));
                    ++met;
                }
                before = v.y;
            }
            return met >= 12;
        },
        6000);
    EXPECT_GE(met, 12);
    EXPECT_GE(parts.size(), 3u);
}

}  // namespace
}  // namespace playtest
