// Real plays, frame by frame on the headless engine and real Box2D: aiming
// and launching, hits and kills, lost balls, bombs, scoring, re-aiming, the
// held ball, slow motion and the end of a wave.

#include <array>
#include <cmath>
#include <numbers>
#include <set>

#include "core/MainManager.h"
#include "engine/nodes/sprite_frame_cache.h"
#include "engine/render/render_queue.h"
#include "engine/scene/director.h"
#include "frontend/ContinuePopup.h"
#include "gameplay/PhysicsUtil.h"
#include "play_fixture.h"

namespace playtest {
namespace {

constexpr double kDeg = std::numbers::pi / 180;

class Play : public PlayTest {};

double AngleOf(b2Vec2 v) {
    double a = std::atan2(v.y, v.x);
    return a < 0 ? a + 2 * std::numbers::pi : a;
}

TEST_F(Play, SteeredLaunchHitsTheBlockOnItsPath) {
    // Moving the paddle 100 px right turns the aim 0.6 rad clockwise: from
    // (460, 256.5) the ball flies at about 55.6 degrees and meets the board's
    // first row near x = 494, inside the block at cell (12, 0).
    WriteOneWaveStage(0, {{12, 0, Normal(2, 3)}, {2, 0, Normal(2, 3)}});
    GameScene* play = Start(GameMode::Stage, 1);
    ASSERT_TRUE(play);
    ASSERT_EQ(play->balls.size(), 1u);
    EXPECT_GT(Ball(play)->holdTime, 9.9f);
    Frames(20);  // the slider knob is back in the middle

    harness->touchDown(460, 500);
    Frames(5);
    EXPECT_NEAR(play->player->getPositionX(), 460, 1e-3);
    EXPECT_NEAR(Ball(play)->aimAngle, std::numbers::pi / 2 - 0.6, 1e-4);
    EXPECT_NEAR(play->paddleSliderKnob->getPositionX(), 460, 1e-3);
    // The first wave shows 16 guide dots along the aim.
    int dots = 0;
    for (engine::Node* child : play->balls[0]->getChildren()) dots += child->getTag() == 1 && child->isVisible();
    EXPECT_EQ(dots, 16);

    harness->touchUp(460, 500);
    Step();
    EXPECT_EQ(Ball(play)->holdTime, 0.f);
    EXPECT_FALSE(Paddle(play)->isAiming);
    const b2Vec2 v = BodyOf(play->balls[0])->GetLinearVelocity();
    EXPECT_NEAR(AngleOf(v), std::numbers::pi / 2 - 0.6, 1e-4);
    EXPECT_NEAR(v.Length(), 21, 1e-3);

    BlockStatus* target = BlockAt(play, 12, 0);
    ASSERT_GT(FramesUntil([&] { return target->hp < 3; }, 60), 0);
    EXPECT_EQ(target->hp, 2);
    EXPECT_FALSE(target->isDead);
    EXPECT_EQ(BlockAt(play, 2, 0)->hp, 3);
    EXPECT_EQ(play->playScore, 0);  // a surviving block pays nothing
    // It bounced back down, re-aimed to the centre of its sector.
    Step();
    const b2Vec2 after = BodyOf(play->balls[0])->GetLinearVelocity();
    EXPECT_LT(after.y, 0);
    const double sectors = AngleOf(after) / (std::numbers::pi / 8) - 0.5;
    EXPECT_NEAR(sectors, std::round(sectors), 1e-4);
}

// The ball leaves along its aim even when the finger lifts while the paddle's
// last move is still running (or has just ended), though the ball then still
// touches the paddle in its launch step.
TEST_F(Play, ALaunchLeavesAlongItsAimWhileThePaddleMoves) {
    WriteOneWaveStage(0, {{0, 17, Normal(0, 9)}});
    struct Case {
        float moveTo;         // the last move before the lift (the touch began at 460)
        int framesToLift;     // 0: the lift comes in the same frame as the move
        bool magnet = false;  // a magnet paddle does not catch it again either
    } cases[] = {{470, 0}, {470, 1}, {360, 0}, {360, 1}, {250, 0}, {470, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "move to " << c.moveTo << ", lift after " << c.framesToLift);
        GameScene* play = Start(GameMode::Stage, 1);
        ASSERT_TRUE(play);
        Frames(20);
        Paddle(play)->isMagnet = c.magnet;
        harness->touchDown(460, 500);
        Frames(5);
        harness->touchMove(c.moveTo, 500);
        Frames(c.framesToLift);
        const float aim = Ball(play)->aimAngle;
        harness->touchUp(c.moveTo, 500);
        Step();
        ASSERT_EQ(Ball(play)->holdTime, 0.f);
        for (int frame = 0; frame < 3; ++frame) {
            EXPECT_NEAR(AngleOf(BodyOf(play->balls[0])->GetLinearVelocity()), aim, 1e-4) << "frame " << frame;
            Step();
        }
    }
}

TEST_F(Play, PenetratingBallKillsAtOnceAndGoldPaysGold) {
    WriteMap(MapType::Gold, 16, 0, {{9, 2, kGold}, {9, 6, Normal(0, 9)}});
    GameScene* play = Start(GameMode::GoldStage, 16);
    ASSERT_TRUE(play);
    ASSERT_TRUE(play->SetBall({370, 280}, {0, 21}, 1, true, 1, false));
    ASSERT_GT(FramesUntil([&] { return play->blocks.empty(); }, 120), 0);
    EXPECT_EQ(play->goldEarned, 10);
    EXPECT_EQ(play->playScore, 50);         // the normal block; gold pays no points
    EXPECT_EQ(play->fragments.size(), 8u);  // a 2 x 1 block shatters into 8; gold does not shatter
    // Both broke without slowing the ball.
    EXPECT_GT(BodyOf(play->balls[1])->GetLinearVelocity().y, 20.9f);
}

TEST_F(Play, LostBallsCostLivesUntilTheResult) {
    WriteOneWaveStage(0, {{0, 10, Normal(0, 5)}});
    MainManager::GetInstance()->GetUser()->gold = 0;  // no continue
    GameScene* play = Start(GameMode::Stage, 1);
    ASSERT_TRUE(play);
    EXPECT_EQ(play->lives, 1);

    // Past the paddle and through the floor.
    Throw(play, {60, 150}, b2Vec2(0, -21));
    ASSERT_GT(FramesUntil([&] { return play->balls.empty(); }, 30), 0);
    EXPECT_EQ(play->playState, PlayState::Dying);
    EXPECT_EQ(play->player, nullptr);
    EXPECT_EQ(play->blocks.size(), 1u);  // the blocks stay

    // The next life: a new paddle and a held ball.
    ASSERT_GT(FramesUntil([&] { return play->playState == PlayState::Playing; }, 30), 0);
    EXPECT_EQ(play->lives, 0);
    ASSERT_EQ(play->balls.size(), 1u);
    EXPECT_GT(Ball(play)->holdTime, 0);

    // The last ball lost, the continue declined, ends the play as lost.
    Throw(play, {60, 150}, b2Vec2(0, -21));
    ContinuePopup* offer = nullptr;
    ASSERT_GT(FramesUntil([&] { return (offer = PopupOver<ContinuePopup>(play)) != nullptr; }, 60), 0);
    Tap(offer->GetCloseButton());
    EXPECT_EQ(play->playState, PlayState::Result);
    EXPECT_FALSE(play->resultWon);
    EXPECT_EQ(play->waveIndex, 0);
}

TEST_F(Play, BombBlastsItsRingAndChainsToTheNextBomb) {
    WriteOneWaveStage(0, {
                             {4, 4, kBomb},
                             {6, 4, kBomb},           // in the first ring
                             {2, 5, Normal(0, 9)},    // touches the ring with one cell
                             {4, 3, kInvincible},     // only shines
                             {3, 3, kGold},           // broken, with its coin
                             {8, 4, Normal(0, 9)},    // in the second bomb's ring only
                             {12, 12, Normal(0, 9)},  // out of reach
                         });
    GameScene* play = Start(GameMode::Stage, 1);
    ASSERT_TRUE(play);
    ASSERT_EQ(play->blocks.size(), 7u);

    ASSERT_TRUE(play->HitBlock(engine::Vec2{5, 4}, 1, {}));
    EXPECT_EQ(play->playScore, 20);  // paid when the fuse starts
    EXPECT_FALSE(BlockAt(play, 4, 4)->isDead);
    EXPECT_TRUE(play->HitBlock(engine::Vec2{4, 4}, 1, {}));  // hit again while burning: no second fuse
    EXPECT_EQ(play->playScore, 20);

    Frames(27);  // 0.45 s
    EXPECT_TRUE(BlockAt(play, 4, 4));
    EXPECT_EQ(BlockAt(play, 2, 5)->hp, 9);
    Frames(6);  // 0.55 s: the first blast
    EXPECT_FALSE(BlockAt(play, 4, 4));
    EXPECT_FALSE(BlockAt(play, 2, 5));
    EXPECT_FALSE(BlockAt(play, 3, 3));
    EXPECT_TRUE(BlockAt(play, 4, 3));
    EXPECT_TRUE(BlockAt(play, 6, 4));  // burning
    EXPECT_TRUE(BlockAt(play, 8, 4));
    EXPECT_EQ(play->playScore, 20 + 50 + 20);
    EXPECT_GE(play->fragments.size(), 16u);

    Frames(30);  // 1.05 s: the second blast
    EXPECT_FALSE(BlockAt(play, 6, 4));
    EXPECT_FALSE(BlockAt(play, 8, 4));
    EXPECT_TRUE(BlockAt(play, 4, 3));
    EXPECT_TRUE(BlockAt(play, 12, 12));
    EXPECT_EQ(play->playScore, 20 + 50 + 20 + 50);

    // The pieces fade and leave.
    Frames(30);
    EXPECT_TRUE(play->fragments.empty());
}

// Plays whose frames are drawn.
class DrawnPlay : public PlayTest {
protected:
    DrawnPlay() { drawing = true; }
};

// A block whose image is stored turned in its sheet shatters into pieces
// that each show their own tile of that image.
TEST_F(DrawnPlay, ThePiecesOfAnImageTurnedInItsSheetShowTheirOwnTiles) {
    // 120 x 40 upright, stored turned clockwise from (300, 200): 40 texels
    // across and 120 down, the image's point (x, y) (y up) at texel (300 + y, 200 + x).
    engine::RefPtr<engine::Texture> sheet(engine::Texture::create("turned.png", {1024, 1024}, false));
    engine::SpriteFrameCache::clear();
    engine::SpriteFrameCache::add("block_blue_01.webp",
                                  engine::SpriteFrame::create(sheet.get(), {300, 200, 120, 40}, true));
    WriteOneWaveStage(0, {{9, 6, Normal(0, 1)}, {0, 17, Normal(1, 9)}});
    GameScene* play = Start(GameMode::Stage, 1);
    ASSERT_TRUE(play);
    ASSERT_TRUE(play->HitBlock(engine::Vec2{9, 6}, 1, {}));
    Step();

    // The 2 x 1 block in 4 x 2 tiles of 30 x 20; per tile the texels of its
    // bottom-left, bottom-right, top-left and top-right corners.
    using Corners = std::array<float, 8>;
    std::set<Corners> tiles;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 4; ++j) {
            const float x0 = 200.f + 30 * j, x1 = x0 + 30, y0 = 300.f + 20 * i, y1 = y0 + 20;
            tiles.insert({y0, x0, y0, x1, y1, x0, y1, x1});
        }
    std::set<Corners> drawn;
    const engine::RenderQueue& frame = harness->lastFrame();
    for (const engine::DrawCommand& c : frame.commands()) {
        if (c.kind != engine::DrawCommand::Kind::Triangles || c.texture != sheet.get()) continue;
        for (uint32_t k = c.firstIndex; k + 6 <= c.firstIndex + c.indexCount; k += 6) {
            // A quad's triangles: bottom-left, bottom-right, top-left, then top-left, bottom-right, top-right.
            const auto& at = [&](uint32_t n) { return frame.vertices()[c.firstVertex + frame.indices()[k + n]]; };
            drawn.insert({at(0).u, at(0).v, at(1).u, at(1).v, at(2).u, at(2).v, at(5).u, at(5).v});
        }
    }
    EXPECT_EQ(play->fragments.size(), 8u);
    EXPECT_EQ(drawn, tiles);
}

// The walk over the blocks visits those whose marks were written since it
// last ran: marks written by anyone between frames, after quiet frames and
// after more writes elsewhere than it keeps track of, are still applied, and
// the open blocks are counted as they come and go.
TEST_F(Play, MarksWrittenBetweenFramesAreAppliedAfterQuietFramesAndManyOtherWrites) {
    WriteOneWaveStage(0, {{0, 0, Normal(0, 3)}, {2, 0, Normal(0, 3)}, {4, 0, kGold}, {6, 9, Normal(0, 1)}});
    GameScene* play = Start(GameMode::Stage, 1);
    ASSERT_TRUE(play);
    Ball(play)->holdTime = 1e6f;
    Frames(30);
    EXPECT_EQ(play->remainBlockCount, 3);

    BlockAt(play, 2, 0)->pendingDamage = 2;
    Step();
    EXPECT_EQ(BlockAt(play, 2, 0)->hp, 1);
    EXPECT_EQ(BlockAt(play, 0, 0)->hp, 3);

    BlockStatus elsewhere;
    for (int i = 0; i < 20000; ++i) elsewhere.pendingDamage = i;  // another world's record
    BlockAt(play, 0, 0)->isDead = true;
    BlockAt(play, 4, 0)->pendingDamage = 999;
    Step();
    EXPECT_FALSE(BlockAt(play, 0, 0));
    EXPECT_FALSE(BlockAt(play, 4, 0));
    EXPECT_EQ(play->remainBlockCount, 2);

    Frames(10);
    BlockAt(play, 6, 9)->pendingDamage = 1;
    BlockAt(play, 2, 0)->pendingDamage = 1;
    Step();
    EXPECT_EQ(play->blocks.size(), 0u);
    EXPECT_EQ(play->remainBlockCount, 0);
}

TEST_F(Play, ScoreComboAndDoubling) {
    // clang-format off
    WriteOneWaveStage(0, {{0, 0, Normal(0, 1)}, {2, 0, Normal(0, 1)}, {4, 0, Normal(0, 1)}, {6, 0, Normal(0, 1)},
                          {8, 0, Normal(0, 2)}, {10, 0, Normal(0, 1)}, {12, 0, Normal(0, 1)}});
    // clang-format on
    GameScene* play = Start(GameMode::Stage, 1);
    ASSERT_TRUE(play);
    // Marks as a ball's bounces leave them, applied by the next frames.
    auto bounce = [&](int x, int power = 1) {
        BlockStatus* s = BlockAt(play, x, 0);
        s->pendingDamage = power;
        s->isBounced = true;
        Step();
    };
    bounce(0);
    bounce(2);
    bounce(4);
    EXPECT_EQ(play->playScore, 50 + (50 + 150) + (50 + 200));
    EXPECT_EQ(play->combo, 3);

    // Touching anything but a block ends the combo.
    Ball(play)->comboReset = true;
    Step();
    EXPECT_EQ(play->combo, 0);

    // A charged hit that destroys pays double; one that only damages leaves the value at its base.
    play->playScore = 0;
    BlockAt(play, 6, 0)->scoreValue *= 2;
    BlockAt(play, 8, 0)->scoreValue *= 2;
    bounce(6);
    bounce(8);
    EXPECT_EQ(play->playScore, 100);
    EXPECT_EQ(BlockAt(play, 8, 0)->scoreValue, 50);
    EXPECT_EQ(BlockAt(play, 8, 0)->hp, 1);

    // While the auto wall stands, points and bonus count twice.
    play->playScore = 0;
    play->combo = 0;
    play->autoWallTimer = 5;
    bounce(10);
    bounce(12);
    EXPECT_EQ(play->playScore, 2 * 50 + 2 * (50 + 150));
}

TEST_F(Play, BouncedBallsTurnToTheirSectorCentre) {
    WriteOneWaveStage(0, {{0, 17, Normal(0, 9)}});
    GameScene* play = Start(GameMode::Stage, 1);
    ASSERT_TRUE(play);
    struct Case {
        const char* what;
        engine::Vec2 from;
        double degrees;
        double expected;  // after the bounce and the next frame's re-aim
    } cases[] = {
        {"ceiling", {300, 900}, 80, 281.25},
        {"ceiling, steep", {300, 900}, 100, 258.75},
        {"paddle's right end, clamped to 22.5", {420, 400}, 270, 33.75},
        {"paddle's left end, clamped to 157.5", {300, 400}, 270, 168.75},
        {"paddle's middle", {368, 400}, 270, 78.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        play->player->setPosition(engine::Vec2{360, 228});
        Throw(play, c.from,
              b2Vec2(static_cast<float>(21 * std::cos(c.degrees * kDeg)),
                     static_cast<float>(21 * std::sin(c.degrees * kDeg))));
        BallStatus* ball = Ball(play);
        ASSERT_GT(FramesUntil([&] { return ball->reviseAngle; }, 90), 0);
        Step();
        const b2Vec2 v = BodyOf(play->balls[0])->GetLinearVelocity();
        EXPECT_NEAR(AngleOf(v) / kDeg, c.expected, 1e-3);
        EXPECT_NEAR(v.Length(), play->ballSpeed, 1e-3);
    }
}

TEST_F(Play, HeldBallLeavesByItselfAfterTenSeconds) {
    WriteOneWaveStage(0, {{0, 17, Normal(0, 9)}});
    GameScene* play = Start(GameMode::Stage, 1);
    ASSERT_TRUE(play);
    Frames(590);  // 9.83 s
    ASSERT_EQ(play->balls.size(), 1u);
    EXPECT_GT(Ball(play)->holdTime, 0);
    EXPECT_EQ(BodyOf(play->balls[0])->GetType(), b2_staticBody);
    // Still resting on the paddle.
    EXPECT_NEAR(play->balls[0]->getPositionY(), 228 + 16 + 12.5f, 1e-3);
    const int frames = FramesUntil([&] { return Ball(play)->holdTime == 0; }, 30);
    EXPECT_GE(frames, 10);
    EXPECT_LE(frames, 12);
    EXPECT_EQ(BodyOf(play->balls[0])->GetType(), b2_dynamicBody);
    const b2Vec2 v = BodyOf(play->balls[0])->GetLinearVelocity();
    EXPECT_NEAR(AngleOf(v), std::numbers::pi / 2, 1e-5);
    EXPECT_NEAR(v.Length(), 21, 1e-3);
}

TEST_F(Play, GuideDotsMirrorAtTheSideWall) {
    WriteOneWaveStage(0, {{0, 17, Normal(0, 9)}});
    GameScene* play = Start(GameMode::Stage, 1);
    ASSERT_TRUE(play);
    Frames(20);
    harness->touchDown(650, 500);  // far right: the aim turns past its limit
    Frames(5);
    EXPECT_NEAR(Ball(play)->aimAngle, std::numbers::pi / 8, 1e-5);
    engine::BodySprite* ball = play->balls[0];
    int mirrored = 0;
    for (engine::Node* dot : ball->getChildren()) {
        if (dot->getTag() != 1) continue;
        const float x = ball->getPositionX() - ball->anchorInPoints().x + dot->getPositionX();
        EXPECT_GE(x, 12.5f - 1e-3f);
        EXPECT_LE(x, 720 - 12.5f + 1e-3f);
        mirrored += x < ball->getPositionX();
    }
    EXPECT_GT(mirrored, 0);
}

TEST_F(Play, MagnetHoldsACaughtBallOnThePaddle) {
    WriteOneWaveStage(0, {{0, 17, Normal(0, 9)}});
    GameScene* play = Start(GameMode::Stage, 1);
    ASSERT_TRUE(play);
    Paddle(play)->isMagnet = true;
    Paddle(play)->isAiming = false;
    Throw(play, {400, 400}, b2Vec2(0, -21));
    ASSERT_GT(FramesUntil([&] { return Ball(play)->holdTime > 0; }, 60), 0);
    Step();
    EXPECT_EQ(BodyOf(play->balls[0])->GetType(), b2_staticBody);
    EXPECT_NEAR(play->balls[0]->getPositionX(), 400, 1e-3);
    EXPECT_NEAR(play->balls[0]->getPositionY(), 228 + 16 + 12.5f, 1e-3);
    // It leaves along the angle of its catch when the finger lifts.
    const float aim = Ball(play)->aimAngle;
    EXPECT_NEAR(aim, 33.75 * kDeg, 1e-5);
    harness->touchDown(360, 500);
    Frames(5);
    harness->touchUp(360, 500);
    Step();
    EXPECT_EQ(Ball(play)->holdTime, 0.f);
    EXPECT_NEAR(AngleOf(BodyOf(play->balls[0])->GetLinearVelocity()), aim, 1e-5);
}

TEST_F(Play, ThePaddleBackInItsBaseBoxMeetsBallsOnItsWholeWidth) {
    WriteOneWaveStage(0, {{0, 17, Normal(0, 9)}});
    GameScene* play = Start(GameMode::Stage, 1);
    ASSERT_TRUE(play);
    // The short form's box, two thirds of the width, as its item leaves it.
    b2Body* paddle = BodyOf(play->player);
    auto* box = static_cast<b2PolygonShape*>(paddle->GetFixtureList()->GetShape());
    for (int k = 0; k < box->m_count; ++k) box->m_vertices[k].x /= 1.5f;
    play->MovePlayer({361, 0}, 0);
    Frames(60);
    ASSERT_FALSE(paddle->IsAwake());  // at rest long enough to sleep

    play->InitPlayer();
    // A ball landing on the part the base box has again bounces off it.
    Throw(play, {361 + 72, 400}, b2Vec2(0, -21));
    ASSERT_GT(FramesUntil([&] { return play->balls.empty() || BodyOf(play->balls[0])->GetLinearVelocity().y > 0; }, 40),
              0);
    EXPECT_EQ(play->balls.size(), 1u);
}

TEST_F(Play, ShadowPaddlesFollowOnlyWhileActive) {
    WriteOneWaveStage(0, {{0, 17, Normal(0, 9)}});
    GameScene* play = Start(GameMode::Stage, 1);
    ASSERT_TRUE(play);
    Step();
    for (engine::BodySprite* shadow : play->shadowPlayers) {
        EXPECT_FALSE(BodyOf(shadow)->IsEnabled());
        EXPECT_FALSE(shadow->isVisible());
    }
    Paddle(play)->isAfterImage = true;
    play->MovePlayer({460, 0}, 0);
    Step();
    engine::BodySprite* first = play->shadowPlayers[0];
    EXPECT_TRUE(BodyOf(first)->IsEnabled());
    EXPECT_TRUE(first->isVisible());
    EXPECT_NEAR(first->getPositionX(), 360 + 200 * kFrame, 1e-3);  // 200 px/s behind a 100 px jump
    play->MovePlayer({700, 0}, 0);  // further than a paddle width ahead: pulled to 0.9 widths behind
    Step();
    EXPECT_NEAR(first->getPositionX(), 652 - 136 * 0.9f, 1e-3);
    EXPECT_LT(play->shadowPlayers[1]->getPositionX(), first->getPositionX());
}

TEST_F(Play, BallSpeedRisesEveryTwentyTwoSecondsUpToItsCap) {
    WriteOneWaveStage(0, {{0, 17, Normal(0, 9)}});
    GameScene* play = Start(GameMode::Stage, 1);
    ASSERT_TRUE(play);
    Throw(play, {360, 600}, b2Vec2(0, -21));
    EXPECT_NEAR(play->speedUpTimer, 22, 0.05f);
    play->speedUpTimer = 0.01f;
    Step();
    EXPECT_FLOAT_EQ(play->ballSpeed, 22);
    EXPECT_NEAR(BodyOf(play->balls[0])->GetLinearVelocity().Length(), 22, 1e-3);
    EXPECT_NEAR(play->speedUpTimer, 22, 0.05f);
    play->ballSpeed = 30;  // the wave's 21 + 9
    play->speedUpTimer = 0.01f;
    Step();
    EXPECT_FLOAT_EQ(play->ballSpeed, 30);
}

TEST_F(Play, SlowMotionRampsWithThePayItemMenu) {
    WriteOneWaveStage(0, {{0, 17, Normal(0, 9)}});
    GameScene* play = Start(GameMode::Stage, 1);
    ASSERT_TRUE(play);
    engine::Scheduler& scheduler = engine::Director::instance().scheduler();
    harness->touchDown(360, 500);
    harness->touchUp(360, 500);  // launches the held ball
    Step();
    EXPECT_FALSE(play->isPayItemShown);
    harness->touchDown(360, 500);
    Step();
    harness->touchUp(360, 500);  // nothing to launch: the menu opens
    Step();
    EXPECT_TRUE(play->isPayItemShown);

    // One step of 1/30 per real frame, from the frame the menu opened.
    Frames(11);  // 0.2 real seconds
    EXPECT_NEAR(play->timeScale, 1 - 0.2f / 0.5f, 1e-4);
    Frames(14);
    EXPECT_GT(play->timeScale, 0.1f + 1e-3f);
    Frames(1);  // 0.45 s
    EXPECT_NEAR(play->timeScale, 0.1f, 1e-4);
    EXPECT_NEAR(scheduler.getTimeScale(), 0.1f, 1e-4);
    // In slow motion the play's clock still counts real time.
    const float playTime = play->playTime;
    Frames(30);
    EXPECT_NEAR(play->playTime - playTime, 0.5f, 1e-3);

    harness->touchDown(360, 500);  // the next touch closes it
    Step();
    EXPECT_FALSE(play->isPayItemShown);
    Frames(26);
    EXPECT_NEAR(play->timeScale, 1.f, 1e-4);
    EXPECT_NEAR(scheduler.getTimeScale(), 1.f, 1e-4);
}

TEST_F(Play, GoldAndInvincibleBlocksDoNotHoldAWaveOpen) {
    WriteMap(MapType::Normal, 1, 0, {{0, 0, kGold}, {4, 4, kInvincible}});
    WriteMap(
        MapType::Normal, 2, 0,
        {{0, 0, Normal(0, 1)}, {2, 0, kBomb}, {4, 0, kMissile}, {6, 0, kGold}, {7, 0, kGold}, {8, 0, kInvincible}});
    WriteStage(1, {{MapType::Normal, 1, 0, 0, 21}, {MapType::Normal, 2, 0, 0, 21}});
    GameScene* play = Start(GameMode::Stage, 1);
    ASSERT_TRUE(play);
    EXPECT_EQ(play->remainBlockCount, 0);
    const int frames = FramesUntil([&] { return play->waveIndex == 1; }, 60);
    EXPECT_GE(frames, 29);
    EXPECT_LE(frames, 31);

    // The second wave, after its notice: three blocks keep it open.
    ASSERT_GT(FramesUntil([&] { return play->playState == PlayState::Playing; }, 240), 0);
    EXPECT_EQ(play->waveIndex, 1);
    EXPECT_EQ(play->blocks.size(), 6u);
    Step();
    EXPECT_EQ(play->remainBlockCount, 3);
    ASSERT_EQ(play->balls.size(), 1u);  // a fresh ball on a fresh paddle
    EXPECT_GT(Ball(play)->holdTime, 0);
}

TEST_F(Play, TheLimitEndsATimedPlayAloneInItsFrame) {
    WriteMap(MapType::Normal, 1, 0, {{0, 0, kGold}});
    MainManager::GetInstance()->normalMapCount = 1;
    GameScene* play = Start(GameMode::Time, 1);
    ASSERT_TRUE(play);
    // The limit and the wave's end fall in the same frame: only the result comes.
    play->playTime = 59.99f;
    play->waveClearTimer = 0.001f;
    Step();
    EXPECT_EQ(play->playState, PlayState::Result);
    EXPECT_TRUE(play->resultWon);
    EXPECT_FLOAT_EQ(play->playTime, 60);
    EXPECT_EQ(play->waveIndex, 0);
}

TEST_F(Play, VersusReportsItsCountAndLosesATie) {
    WriteMap(MapType::Normal, 5, 0, {{0, 0, Normal(0, 1)}, {2, 0, Normal(0, 1)}});
    for (int opponent : {2, 3}) {
        SCOPED_TRACE(opponent);
        GameScene* play = Start(GameMode::Multi, 5, "a|b");
        ASSERT_TRUE(play);
        EXPECT_EQ(play->matchInfo, "a|b");
        Step();
        EXPECT_EQ(play->remainBlockCount, 2);
        play->enemyRemainBlockCount = opponent;
        play->playTime = 59.99f;
        Step();
        EXPECT_EQ(play->resultWon, opponent > 2);
    }
    EXPECT_GE(HostCalls(23), 2);
}

}  // namespace
}  // namespace playtest
