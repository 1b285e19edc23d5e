// Obstacles on real plays: the spawn at the top of the field and what refuses
// it, the spawn timer's kinds and budget per wave, the look-ahead that stops
// a step at blocks, bosses, the walls, the ceiling and the board's bottom
// line, the runs of whole-cell steps, and a long walk among blocks.

#include <cmath>
#include <numbers>
#include <vector>

#include <box2d/b2_distance.h>

#include "core/MetaInfo.h"
#include "engine/actions/actions.h"
#include "engine/audio/audio_engine.h"
#include "engine/headless/recording_audio_backend.h"
#include "engine/nodes/skeleton_node.h"
#include "gameplay/EnemyShape.h"
#include "gameplay/EnemyStatus.h"
#include "play_fixture.h"
#include "scripted_draws.h"

namespace playtest {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The raw draw that makes random::integer(0, 7) come out at n.
uint32_t Steps(int n) { return static_cast<uint32_t>((static_cast<uint64_t>(n) << 32) / 8 + 1); }

class Enemies : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        WriteEverySound(base / "assets");
        engine::AudioEngine::setBackend(&audio);
    }
    void TearDown() override {
        engine::random::setSource(nullptr);
        engine::AudioEngine::setBackend(nullptr);
        PlayTest::TearDown();
    }

    // A one-wave stage on an 18-cell map holding `cells`, whose obstacles may
    // be of every kind, `budget` of them.
    GameScene* StartWith(const std::vector<Cell>& cells, int budget = 10, int mask = 31) {
        WriteMap(MapType::Normal, 1, 0, cells);
        WriteStage(1, {Wave{MapType::Normal, 1, mask, budget, 21}});
        GameScene* play = Start(GameMode::Stage, 1);
        if (play) Ball(play)->holdTime = 1e6f;  // the ball stays on the paddle
        return play;
    }

    static EnemyStatus* Enemy(GameScene* play, size_t i) {
        return i < play->enemies.size() ? RecordOf<EnemyStatus>(play->enemies[i]) : nullptr;
    }
    static engine::Vec2 At(engine::BodySprite* sprite) {
        const b2Vec2 p = BodyOf(sprite)->GetPosition();
        return {p.x * kPtm, p.y * kPtm};
    }

    // An obstacle standing at `at`, about to step along `degrees`: its walk
    // is stopped and its next step planned again from there.
    engine::BodySprite* Place(GameScene* play, engine::Vec2 at, float degrees) {
        play->enemyBudget = 1;
        EXPECT_TRUE(play->SetEnemy(360, EnemyKind::Square));
        engine::BodySprite* enemy = play->enemies.back();
        enemy->stopAllActions();
        enemy->setPosition(at);
        auto* status = RecordOf<EnemyStatus>(enemy);
        status->direction = {std::cos(degrees * kPi / 180), std::sin(degrees * kPi / 180)};
        status->stepsLeft = 2;  // the run goes on: no new direction is drawn
        play->MoveEnemy(enemy);
        return enemy;
    }

    static int Bodies(GameScene* play) { return play->world->GetBodyCount(); }
    // The distance between an obstacle's polygon and a block's box, in pixels: 0 when they overlap.
    static float Gap(const b2Fixture* enemy, b2Body* block) {
        b2DistanceInput input;
        input.proxyA.Set(enemy->GetShape(), 0);
        input.proxyB.Set(block->GetFixtureList()->GetShape(), 0);
        input.transformA = enemy->GetBody()->GetTransform();
        input.transformB = block->GetTransform();
        input.useRadii = false;
        b2SimplexCache cache;
        cache.count = 0;
        b2DistanceOutput output;
        b2Distance(&output, &cache, &input);
        return output.distance * kPtm;
    }

    engine::RecordingAudioBackend audio;
};

TEST_F(Enemies, ASpawnEntersAtTheTopOrIsRefusedLeavingNothingBehind) {
    // Blocks in the top row from x 0 to 80, in the row below from 480 to 560,
    // and three rows down from 320 to 400.
    GameScene* play = StartWith({{0, 17, Normal(0, 9)}, {12, 16, Normal(0, 9)}, {8, 15, Normal(0, 9)}});
    ASSERT_TRUE(play);
    struct Case {
        const char* what;
        float x;
        int kind;
        int budget;
        bool accepted;
    } cases[] = {
        {"budget spent", 360, 0, 0, false},
        {"left of the field", -1, 0, 5, false},
        {"right edge past the field", 661, 0, 5, false},
        {"right edge on the field's edge", 660, 1, 5, true},
        {"over a top-row block with its left edge", 109, 2, 5, false},
        {"just clear of the top-row block", 111, 3, 5, true},
        {"over a block of the second row", 520, 4, 5, false},
        {"over a block three rows down", 360, 0, 5, true},
        {"a number that names no shape", 360, 5, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        play->enemyBudget = c.budget;
        const size_t before = play->enemies.size();
        const int bodies = Bodies(play);
        EXPECT_EQ(play->SetEnemy(c.x, static_cast<EnemyKind>(c.kind)), c.accepted);
        EXPECT_EQ(play->enemyBudget, c.accepted ? c.budget - 1 : c.budget);
        EXPECT_EQ(play->enemies.size(), before + (c.accepted ? 1 : 0));
        EXPECT_EQ(Bodies(play), bodies + (c.accepted ? 1 : 0));
        if (!c.accepted) continue;
        engine::BodySprite* enemy = play->enemies.back();
        const EnemyStatus* status = RecordOf<EnemyStatus>(enemy);
        EXPECT_EQ(static_cast<int>(status->kind), c.kind);
        EXPECT_FALSE(status->isDead);
        EXPECT_EQ(status->stepsLeft, 0);
        EXPECT_EQ(status->scoreValue, 150);
        EXPECT_EQ(At(enemy), engine::Vec2(c.x, 1056));
        EXPECT_EQ(enemy->getContentSize(), engine::Size(60, 60));
        const b2Fixture* fixture = BodyOf(enemy)->GetFixtureList();
        EXPECT_EQ(BodyOf(enemy)->GetType(), b2_kinematicBody);
        EXPECT_EQ(PhysicsUtil::GroupOf(fixture), BodyGroup::Obstacle);
        EXPECT_EQ(fixture->GetDensity(), 0.f);
        EXPECT_EQ(fixture->GetRestitution(), 1.f);
    }

    // Ten on the board refuse the next one.
    play->enemyBudget = 20;
    while (play->enemies.size() < 10) ASSERT_TRUE(play->SetEnemy(360, EnemyKind::Square));
    EXPECT_FALSE(play->SetEnemy(360, EnemyKind::Square));
    EXPECT_EQ(play->enemyBudget, 20 - (10 - 3));

    // An accepted one slides into the field in half a second, then walks.
    engine::BodySprite* last = play->enemies.back();
    Frames(30);
    EXPECT_NEAR(At(last).y, 996, 1e-3);
    EXPECT_EQ(last->runningActionCount(), 1u);
}

TEST_F(Enemies, TheSpawnTimerSpendsEachWavesBudgetOnItsAllowedKinds) {
    WriteMap(MapType::Normal, 1, 0, {{0, 0, kGold}});  // clears by itself
    WriteMap(MapType::Normal, 2, 0, {{0, 4, Normal(0, 9)}});
    WriteStage(1, {Wave{MapType::Normal, 1, 0b01000, 9, 21}, Wave{MapType::Normal, 2, 0b00100, 2, 21}});
    GameScene* play = Start(GameMode::Stage, 1);
    ASSERT_TRUE(play);
    ASSERT_EQ(play->waveIndex, 0);
    EXPECT_EQ(play->enemyBudget, 9);
    ASSERT_GT(FramesUntil([&] { return play->waveIndex == 1 && play->playState == PlayState::Playing; }, 600), 0);
    Ball(play)->holdTime = 1e6f;
    EXPECT_EQ(play->enemyBudget, 2);  // the second wave's own budget
    EXPECT_TRUE(play->enemies.empty());

    // Every 20 s one obstacle of the wave's one kind, until the budget is spent.
    for (int spawned = 1; spawned <= 2; ++spawned) {
        const int frames = FramesUntil([&] { return play->enemies.size() == static_cast<size_t>(spawned); }, 1300);
        EXPECT_GT(frames, 1100) << spawned;
        EXPECT_EQ(play->enemyBudget, 2 - spawned);
        EXPECT_EQ(RecordOf<EnemyStatus>(play->enemies.back())->kind, EnemyKind::Diamond);
        const float x = At(play->enemies.back()).x;
        EXPECT_TRUE(x >= 60 && x < 660) << x;
    }
    // A refused spawn tries again a second later; nothing more comes.
    for (int refusal = 0; refusal < 3; ++refusal) {
        float last = play->enemySpawnTimer;
        const int frames = FramesUntil(
            [&] {
                const bool reset = play->enemySpawnTimer > last;
                last = play->enemySpawnTimer;
                return reset;
            },
            1300);
        EXPECT_GT(frames, refusal == 0 ? 1100 : 55) << refusal;
        EXPECT_LT(frames, refusal == 0 ? 1300 : 65) << refusal;
        EXPECT_EQ(play->enemySpawnTimer, 1.f);
    }
    EXPECT_EQ(play->enemies.size(), 2u);
    EXPECT_EQ(play->enemyBudget, 0);
}

TEST_F(Enemies, TheLookAheadStopsAtWhatAnObstacleMayNotEnter) {
    // Blocks at cells (10, 8) (x 400 to 480, y 626 to 666) and (4, 12).
    GameScene* play = StartWith({{10, 8, Normal(0, 9)}, {4, 12, Normal(0, 9)}});
    ASSERT_TRUE(play);
    // A boss's body, held still: a hexagon from x 540 to 660.
    ASSERT_TRUE(
        EnemyShape::CreateBody(*play->world, {600, 900}, EnemyKind::Hexagon, {120, 120}, 1, BodyGroup::Boss, 0));

    struct Case {
        const char* what;
        engine::Vec2 at;
        float degrees;
        bool blocked;
    } cases[] = {
        {"a block two cells ahead", {330, 646}, 0, true},
        {"a block three cells ahead", {280, 646}, 0, false},
        {"a block beside the front, under the left ray", {495, 570}, 90, true},
        {"a boss ahead", {440, 900}, 0, true},
        {"the left wall", {60, 700}, 180, true},
        {"the right wall", {660, 700}, 0, true},
        {"the ceiling", {300, 996}, 90, true},
        {"the board's bottom line", {360, 350}, 270, true},
        // Below the board: the paddle, the ball on it and the floor are no obstacle.
        {"the paddle, a ball and the floor", {360, 290}, 270, false},
        {"open board", {200, 900}, 200, false},
        // Heading up and right past the block's lower left corner: the left,
        // front and right rays pass beside it, the ray from the leading corner meets it.
        {"a corner met by the leading corner's ray only", {325, 546}, 45, true},
    };
    // Another obstacle in the way of every open case's first step.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::BodySprite* other =
            Place(play, c.at + engine::Vec2{std::cos(c.degrees * kPi / 180) * 40, std::sin(c.degrees * kPi / 180) * 40},
                  c.degrees);
        other->stopAllActions();
        engine::BodySprite* enemy = Place(play, c.at, c.degrees);
        EXPECT_EQ(RecordOf<EnemyStatus>(enemy)->stepsLeft, c.blocked ? 0 : 1);
        Frames(30);
        const engine::Vec2 moved = At(enemy) - c.at;
        if (c.blocked) {
            EXPECT_NEAR(std::hypot(moved.x, moved.y), 0, 1e-3);
        } else {
            // One cell along the heading, in half a second.
            EXPECT_NEAR(moved.x, std::cos(c.degrees * kPi / 180) * 40, 1e-2);
            EXPECT_NEAR(moved.y, std::sin(c.degrees * kPi / 180) * 40, 1e-2);
        }
        for (engine::BodySprite* e : {enemy, other}) RecordOf<EnemyStatus>(e)->isDead = true;
        Step();
        EXPECT_TRUE(play->enemies.empty());
    }
}

TEST_F(Enemies, ARunTakesOneStepMoreThanItsDrawAndThenTurns) {
    GameScene* play = StartWith({{0, 0, Normal(0, 9)}});
    ASSERT_TRUE(play);
    for (int drawn : {0, 7}) {
        SCOPED_TRACE(drawn);
        play->enemyBudget = 1;
        ASSERT_TRUE(play->SetEnemy(360, EnemyKind::Pentagon));
        engine::BodySprite* enemy = play->enemies.back();
        enemy->stopAllActions();
        enemy->setPosition(engine::Vec2{100, 500});
        // Right for the drawn run, then straight up.
        ScriptedDraws draws;
        draws.values = {TurnDraw(0), Steps(drawn), TurnDraw(0.25f), Steps(0)};
        engine::random::setSource(&draws);
        play->MoveEnemy(enemy);
        // A step every half second.
        std::vector<engine::Vec2> path{At(enemy)};
        while (path.size() < static_cast<size_t>(drawn) + 3) {
            Frames(30);
            path.push_back(At(enemy));
        }
        engine::random::setSource(nullptr);
        for (size_t k = 1; k < path.size(); ++k) {
            const engine::Vec2 step = path[k] - path[k - 1];
            const bool along = k <= static_cast<size_t>(drawn) + 1;
            EXPECT_NEAR(step.x, along ? 40 : 0, 1e-2) << k;
            EXPECT_NEAR(step.y, along ? 0 : 40, 1e-2) << k;
        }
        enemy->stopAllActions();
    }
}

TEST_F(Enemies, ABallDestroysAnObstacleAtTheFirstTouchForItsPoints) {
    GameScene* play = StartWith({{0, 0, Normal(0, 9)}});
    ASSERT_TRUE(play);
    engine::BodySprite* enemy = Place(play, {360, 700}, 0);
    enemy->stopAllActions();
    const int score = play->playScore;
    Throw(play, {360, 500}, b2Vec2(0, 21));
    ASSERT_GT(FramesUntil([&] { return play->enemies.empty(); }, 60), 0);
    EXPECT_EQ(play->playScore, score + 150);
    EXPECT_EQ(TimesPlayed(audio, "snd35"), 1);
    EXPECT_LT(BodyOf(play->balls[0])->GetLinearVelocity().y, 0);  // it bounced
    const engine::SkeletonNode* boom = nullptr;
    for (engine::Node* child : play->getChildren()) {
        auto* effect = dynamic_cast<engine::SkeletonNode*>(child);
        if (effect && effect->jsonFile() == "spine/obstructionblock_boom.json") boom = effect;
    }
    ASSERT_TRUE(boom);
    EXPECT_EQ(boom->currentAnimation(0), "obstructionblock_01");
    EXPECT_EQ(boom->getLocalZOrder(), -1);
}

TEST_F(Enemies, ObstaclesWalkingLongAmongBlocksNeverEnterOneNorLeaveTheBoard) {
    // A loose pattern of blocks over rows 3 to 13, clear of the entry rows.
    std::vector<Cell> cells;
    for (int y = 3; y <= 13; y += 2)
        for (int x = (y / 2) % 2 * 2; x + 2 <= 18; x += 6) cells.push_back({x, y, Normal(y % 8, 9)});
    GameScene* play = StartWith(cells, 6);
    ASSERT_TRUE(play);
    engine::random::seed(12345);
    for (float x : {80.f, 250.f, 420.f, 600.f, 180.f, 520.f}) ASSERT_TRUE(play->SetEnemy(x, EnemyKind::Hexagon));
    Frames(40);  // all of them inside the field

    std::vector<b2Body*> blocks;
    for (engine::BodySprite* block : play->blocks) blocks.push_back(BodyOf(block));
    std::vector<engine::Vec2> start;
    for (engine::BodySprite* enemy : play->enemies) start.push_back(At(enemy));
    std::vector<float> travelled(play->enemies.size(), 0);
    for (int frame = 0; frame < 60 * 120; ++frame) {
        std::vector<engine::Vec2> before;
        for (engine::BodySprite* enemy : play->enemies) before.push_back(At(enemy));
        Step();
        ASSERT_EQ(play->enemies.size(), 6u);
        for (size_t i = 0; i < play->enemies.size(); ++i) {
            b2Body* body = BodyOf(play->enemies[i]);
            const b2Fixture* fixture = body->GetFixtureList();
            b2AABB box;
            fixture->GetShape()->ComputeAABB(&box, body->GetTransform(), 0);
            ASSERT_GE(box.lowerBound.x * kPtm, 0) << frame;
            ASSERT_LE(box.upperBound.x * kPtm, 721) << frame;
            ASSERT_GE(box.lowerBound.y * kPtm, 306) << frame;
            ASSERT_LE(box.upperBound.y * kPtm, 1027) << frame;
            for (b2Body* block : blocks) ASSERT_GT(Gap(fixture, block), 0) << "obstacle " << i << " frame " << frame;
            const engine::Vec2 d = At(play->enemies[i]) - before[i];
            travelled[i] += std::hypot(d.x, d.y);
        }
    }
    // Blocked, they turned until a way was free: each one kept walking.
    for (float distance : travelled) EXPECT_GT(distance, 40 * 40);
}

}  // namespace
}  // namespace playtest
