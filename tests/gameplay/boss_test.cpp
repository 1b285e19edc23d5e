// Bosses on real plays: the appearance with its body, gauge and animation,
// no boss for no hit points or no shape, the guard time, the five phase
// thresholds with their spin and throws, a threshold passed while a sequence
// runs, the gauge following the hit points, the throw, and the death that
// pays the boss and ends its wave.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "engine/actions/actions.h"
#include "engine/audio/audio_engine.h"
#include "engine/headless/recording_audio_backend.h"
#include "engine/nodes/clipping_node.h"
#include "engine/nodes/progress_timer.h"
#include "engine/nodes/skeleton_node.h"
#include "engine/nodes/sprite.h"
#include "engine/nodes/sprite_frame.h"
#include "engine/nodes/sprite_frame_cache.h"
#include "engine/render/render_queue.h"
#include "gameplay/EnemyStatus.h"
#include "play_fixture.h"
#include "scripted_draws.h"

namespace playtest {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kPhaseTag = 1;

std::string BossSkeleton(int kind) { return "spine/boss_0" + std::to_string(kind + 1) + ".json"; }

class Bosses : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        WriteEverySound(base / "assets");
        engine::AudioEngine::setBackend(&audio);
    }
    void TearDown() override {
        engine::random::setSource(nullptr);
        for (int kind = 0; kind < 5; ++kind) engine::SkeletonNode::setDurationOverride(BossSkeleton(kind), "appear", 0);
        engine::SpriteFrameCache::clear();
        engine::AudioEngine::setBackend(nullptr);
        PlayTest::TearDown();
    }

    int Played(const char* sound) const { return TimesPlayed(audio, sound); }

    // A one-wave stage whose boss wave has a boss of `kind` with `hp`, the
    // obstacle kinds of `mask`, and one far block; it plays with the ball
    // kept on the paddle.
    GameScene* StartBoss(int kind, int hp, int mask = 31) {
        WriteMap(MapType::Boss, 1, 0, {{0, 0, Normal(0, 9)}}, kind, hp);
        WriteStage(1, {Wave{MapType::Boss, 1, mask, 0, 21}});
        GameScene* play = Start(GameMode::Stage, 1);
        if (!play) return nullptr;
        Ball(play)->holdTime = 1e6f;
        EXPECT_EQ(play->bosses.size(), 1u);
        return play;
    }

    static engine::BodySprite* TheBoss(GameScene* play) { return play->bosses.empty() ? nullptr : play->bosses[0]; }
    static BossStatus* Boss(GameScene* play) { return RecordOf<BossStatus>(TheBoss(play)); }
    static engine::ProgressTimer* Bar(GameScene* play) {
        return dynamic_cast<engine::ProgressTimer*>(play->bossGauges.at(0)->getChildByTag(1));
    }
    // The one-shot skeleton effect of that file on the play, or null.
    static engine::SkeletonNode* EffectOf(GameScene* play, const std::string& json) {
        for (engine::Node* child : play->getChildren()) {
            auto* effect = dynamic_cast<engine::SkeletonNode*>(child);
            if (effect && child->getTag() == play->effectTag && effect->jsonFile() == json) return effect;
        }
        return nullptr;
    }
    template <class T>
    static T* ChildOf(engine::Node* parent) {
        for (engine::Node* child : parent->getChildren())
            if (auto* node = dynamic_cast<T*>(child)) return node;
        return nullptr;
    }

    engine::RecordingAudioBackend audio;
};

TEST_F(Bosses, EachKindAppearsWithItsBodyAndGaugeBeforeTheFlowGoesOn) {
    struct Case {
        float size;
        int sides;
        float firstDegrees;
    } cases[] = {{280, 4, 45}, {240, 3, 90}, {200, 4, 0}, {160, 5, 90}, {120, 6, 0}};
    for (int kind = 0; kind < 5; ++kind) {
        SCOPED_TRACE(kind);
        const Case& c = cases[kind];
        engine::SkeletonNode::setDurationOverride(BossSkeleton(kind), "appear", 1.f);
        WriteMap(MapType::Boss, 1, 0, {{0, 0, Normal(0, 9)}}, kind, 30);
        WriteStage(1, {Wave{MapType::Boss, 1, 31, 0, 21}});
        const int sounded = Played("snd36");
        GameScene* play = Open(GameMode::Stage, 1);
        ASSERT_TRUE(play);
        // Half a second after the opening the boss enters, hidden behind its appearance.
        ASSERT_GT(FramesUntil([&] { return !play->bosses.empty(); }, 40), 25);
        EXPECT_EQ(Played("snd36"), sounded + 1);
        engine::BodySprite* boss = TheBoss(play);
        EXPECT_FALSE(boss->isVisible());
        EXPECT_EQ(boss->getLocalZOrder(), 1);
        EXPECT_EQ(boss->getContentSize(), engine::Size(c.size, c.size));
        EXPECT_EQ(boss->getPosition(), engine::Vec2(360, 820));
        engine::SkeletonNode* appear = EffectOf(play, BossSkeleton(kind));
        ASSERT_TRUE(appear);
        EXPECT_EQ(appear->currentAnimation(0), "appear");
        EXPECT_EQ(appear->getPosition(), engine::Vec2(360, 820));

        const BossStatus* status = Boss(play);
        EXPECT_FALSE(status->isDead);
        EXPECT_EQ(static_cast<int>(status->kind), kind);
        EXPECT_EQ(status->maxHp, 30);
        EXPECT_EQ(status->hp, 30);
        EXPECT_EQ(status->phase, 0);
        EXPECT_TRUE(status->moveRight);
        EXPECT_EQ(status->guardTime, 0.f);
        EXPECT_EQ(status->targetSpin, 1.f);
        EXPECT_EQ(status->scoreValue, 500);

        // A kinematic, freely turning body: the kind's regular polygon inscribed in half its size.
        b2Body* body = BodyOf(boss);
        EXPECT_EQ(body->GetType(), b2_kinematicBody);
        EXPECT_FALSE(body->IsFixedRotation());
        const b2Fixture* fixture = body->GetFixtureList();
        EXPECT_EQ(PhysicsUtil::GroupOf(fixture), BodyGroup::Boss);
        EXPECT_EQ(fixture->GetDensity(), 1.f);
        EXPECT_EQ(fixture->GetFriction(), 0.f);
        EXPECT_EQ(fixture->GetRestitution(), 1.f);
        const auto* polygon = static_cast<const b2PolygonShape*>(fixture->GetShape());
        ASSERT_EQ(polygon->m_count, c.sides);
        std::set<long> angles;
        for (int k = 0; k < polygon->m_count; ++k) {
            const b2Vec2 v = polygon->m_vertices[k];
            EXPECT_NEAR(v.Length() * kPtm, c.size / 2, 1e-3);
            double a = std::atan2(v.y, v.x) * 180 / std::numbers::pi;
            angles.insert(std::lround(a < -1e-3 ? a + 360 : a));
        }
        for (int k = 0; k < c.sides; ++k)
            EXPECT_TRUE(angles.count(std::lround(std::fmod(c.firstDegrees + 360.0 * k / c.sides, 360.0))));

        // The gauge over the top left of the field, empty: frame behind, bar on it.
        ASSERT_EQ(play->bossGauges.size(), 1u);
        engine::ProgressTimer* gauge = play->bossGauges[0];
        EXPECT_EQ(gauge->getParent(), play);
        EXPECT_EQ(gauge->getLocalZOrder(), 2);
        EXPECT_EQ(gauge->getPosition(), engine::Vec2(5, 1021));
        EXPECT_EQ(gauge->getContentSize(), engine::Size(10, 10));
        EXPECT_EQ(gauge->type(), engine::ProgressTimer::Type::Bar);
        EXPECT_EQ(gauge->midpoint(), engine::Vec2(0, 0));
        EXPECT_EQ(gauge->barRate(), engine::Vec2(1, 0));
        EXPECT_EQ(gauge->getPercentage(), 0.f);
        auto* frame = ChildOf<engine::Sprite>(gauge);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->getLocalZOrder(), -2);
        EXPECT_EQ(frame->getPosition(), engine::Vec2(-1, -1));
        EXPECT_EQ(frame->getAnchorPoint(), engine::Vec2(0, 0));
        engine::ProgressTimer* bar = Bar(play);
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->getLocalZOrder(), -1);
        EXPECT_EQ(bar->getPosition(), engine::Vec2(5, 5));
        EXPECT_EQ(bar->type(), engine::ProgressTimer::Type::Bar);
        EXPECT_EQ(bar->getPercentage(), 0.f);

        // The first life starts only once the appearance has played (a second).
        const auto started = [&] {
            for (const auto& [action, value] : play->gameActionLog)
                if (action == GameAction::StageStart) return true;
            return false;
        };
        EXPECT_FALSE(started());
        const int frames = FramesUntil(started, 90);
        EXPECT_GE(frames, 59);
        EXPECT_LE(frames, 61);
        EXPECT_TRUE(boss->isVisible());
        EXPECT_FALSE(EffectOf(play, BossSkeleton(kind)));
        EXPECT_EQ(Played("snd36"), sounded + 1);
        // In play the bar fills over a second.
        ASSERT_GT(FramesUntil([&] { return play->playState == PlayState::Playing; }), 0);
        Frames(62);
        EXPECT_EQ(bar->getPercentage(), 100.f);
        EXPECT_EQ(gauge->getPercentage(), 0.f);
    }
}

TEST_F(Bosses, NoHitPointsOrNoShapeIsNoBossAndTheFlowGoesOnAtOnce) {
    WriteOneWaveStage(0, {{0, 0, Normal(0, 9)}});
    GameScene* play = Start(GameMode::Stage, 1);
    ASSERT_TRUE(play);
    struct Case {
        int kind, hp;
    } cases[] = {{2, 0}, {0, -3}, {5, 50}, {-1, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.kind << " " << c.hp);
        const int bodies = play->world->GetBodyCount();
        const size_t children = play->getChildrenCount();
        bool returned = false, ranBeforeReturn = false;
        int calls = 0;
        EXPECT_FALSE(play->SetBoss({360, 820}, static_cast<EnemyKind>(c.kind), c.hp, [&] {
            ++calls;
            ranBeforeReturn = !returned;
        }));
        returned = true;
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(ranBeforeReturn);
        EXPECT_TRUE(play->bosses.empty());
        EXPECT_TRUE(play->bossGauges.empty());
        EXPECT_EQ(play->world->GetBodyCount(), bodies);
        EXPECT_EQ(play->getChildrenCount(), children);
    }
}

TEST_F(Bosses, TheBossSwaysAtFiftyPixelsASecondAndTurnsAtTheEdges) {
    GameScene* play = StartBoss(2, 30);  // 200 wide: it turns at x 100 and 620
    ASSERT_TRUE(play);
    engine::BodySprite* boss = TheBoss(play);
    BossStatus* status = Boss(play);
    Step();
    const float x = boss->getPositionX();
    Frames(60);
    EXPECT_NEAR(boss->getPositionX() - x, 50, 0.5f);
    EXPECT_NEAR(BodyOf(boss)->GetAngularVelocity(), 1, 1e-5);  // eased up to its steady spin

    boss->stopAllActions();
    boss->setPositionX(615);
    Frames(8);  // past 620: put back and turned
    EXPECT_FALSE(status->moveRight);
    const float turned = boss->getPositionX();
    EXPECT_LE(turned, 620);
    Frames(60);
    EXPECT_NEAR(turned - boss->getPositionX(), 50, 1);
}

TEST_F(Bosses, HitsWithinTheGuardAreLostAndTheBlinkLastsTheGuard) {
    GameScene* play = StartBoss(0, 100);
    ASSERT_TRUE(play);
    engine::BodySprite* boss = TheBoss(play);
    BossStatus* status = Boss(play);

    EXPECT_TRUE(play->HitBoss(boss, 3));
    EXPECT_EQ(status->hp, 97);
    EXPECT_EQ(status->guardTime, 1.f);
    EXPECT_EQ(Played("snd37"), 1);
    auto* blink = ChildOf<engine::Sprite>(boss);
    ASSERT_TRUE(blink);
    EXPECT_EQ(blink->blend(), engine::Blend::Additive);
    EXPECT_EQ(blink->getLocalZOrder(), 1);
    EXPECT_EQ(blink->getContentSize(), boss->getContentSize());
    EXPECT_EQ(blink->getPosition(), engine::Vec2(140, 140));
    const engine::RefPtr<engine::Sprite> held(blink);

    // Lost at once, and through the frame loop.
    EXPECT_FALSE(play->HitBoss(boss, 3));
    EXPECT_EQ(status->hp, 97);
    status->pendingDamage = 5;
    Step();
    EXPECT_EQ(status->pendingDamage, 0);
    EXPECT_EQ(status->hp, 97);
    EXPECT_EQ(boss->getChildrenCount(), 1u);
    EXPECT_EQ(Played("snd37"), 1);  // a lost hit makes no sound

    // Ten blinks of a tenth of a second, then the guard is over.
    Frames(57);
    EXPECT_EQ(blink->getParent(), boss);
    ASSERT_GT(FramesUntil([&] { return status->guardTime == 0; }, 5), 0);
    Frames(2);
    EXPECT_EQ(blink->getParent(), nullptr);
    EXPECT_EQ(blink->getOpacity(), 255);
    status->pendingDamage = 5;
    Step();
    EXPECT_EQ(status->hp, 92);
    EXPECT_EQ(Played("snd37"), 2);

    // A ball's hit through the contact rules, once the guard is over again.
    ASSERT_GT(FramesUntil([&] { return status->guardTime == 0; }, 70), 0);
    const float x = boss->getPositionX();
    Throw(play, {x, 500}, b2Vec2(0, 21));
    ASSERT_GT(FramesUntil([&] { return status->hp < 92; }, 60), 0);
    EXPECT_EQ(status->hp, 91);  // the ball's power
    EXPECT_EQ(status->guardTime, 1.f);
}

TEST_F(Bosses, EachThresholdPassedStartsItsPhaseOnceWithItsSpinAndThrows) {
    struct Case {
        const char* what;
        int maxHp, hp, phase, damage;
        int phaseAfter;  // a sequence starts when it rises
        int fewest, most;
    } cases[] = {
        {"exactly 90 %", 100, 91, 0, 1, 0, 0, 0},
        {"below 90 %", 100, 90, 0, 1, 1, 3, 6},
        {"exactly 90 % of 20", 20, 20, 0, 2, 0, 0, 0},
        {"exactly 75 %", 100, 80, 1, 5, 1, 0, 0},
        {"below 75 %", 100, 80, 1, 6, 2, 4, 7},
        {"exactly 50 %", 100, 60, 2, 10, 2, 0, 0},
        {"below 50 %", 100, 60, 2, 11, 3, 5, 8},
        {"exactly 25 %", 100, 30, 3, 5, 3, 0, 0},
        {"below 25 %", 100, 30, 3, 6, 4, 6, 9},
        {"exactly 10 %", 100, 20, 4, 10, 4, 0, 0},
        {"below 10 %", 100, 20, 4, 11, 5, 7, 10},
        {"one hit below three thresholds passes one", 100, 100, 0, 60, 1, 3, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        audio.clearCalls();
        GameScene* play = StartBoss(1, c.maxHp);
        ASSERT_TRUE(play);
        engine::BodySprite* boss = TheBoss(play);
        BossStatus* status = Boss(play);
        status->hp = c.hp;
        status->phase = c.phase;
        ASSERT_TRUE(play->HitBoss(boss, c.damage));
        EXPECT_EQ(status->phase, c.phaseAfter);
        if (c.phaseAfter == c.phase) {
            EXPECT_EQ(boss->actionByTag(kPhaseTag), nullptr);
            EXPECT_EQ(status->guardTime, 1.f);
            Frames(120);
            EXPECT_TRUE(play->enemies.empty());
            continue;
        }
        // The sway stops for the sequence, and hits are ignored while it throws.
        ASSERT_NE(boss->actionByTag(kPhaseTag), nullptr);
        EXPECT_EQ(boss->runningActionCount(), 1u);
        const int throws = static_cast<int>(std::lround(status->guardTime / 0.75f));
        EXPECT_FLOAT_EQ(status->guardTime, throws * 0.75f);
        EXPECT_GE(throws, c.fewest);
        EXPECT_LE(throws, c.most);

        // Spin down, half a second later up, and after the throws steady again.
        std::vector<float> spins{status->targetSpin};
        std::vector<int> at{0};
        float lowest = 0, spunUp = 0;
        int frames = 0;
        while (boss->actionByTag(kPhaseTag) && frames < 600) {
            Step();
            ++frames;
            lowest = std::min(lowest, BodyOf(boss)->GetAngularVelocity());
            if (status->targetSpin != spins.back()) {
                spins.push_back(status->targetSpin);
                at.push_back(frames);
            }
            if (at.size() == 3 && frames == at[2] + 30) spunUp = BodyOf(boss)->GetAngularVelocity();
        }
        EXPECT_EQ(spins, (std::vector<float>{1, -5, 100, 1}));
        ASSERT_EQ(at.size(), 4u);
        EXPECT_NEAR(at[2] - at[1], 30, 1);
        EXPECT_NEAR(at[3] - at[2], 30 + 30 * throws, 2);
        EXPECT_NEAR(frames, 90 + 30 * throws, 3);   // 1.5 s and half a second per throw
        EXPECT_FLOAT_EQ(lowest, -5);                // down at 80 rad/s per second, held at the target
        EXPECT_NEAR(spunUp, -5 + 20 * 0.5f, 0.4f);  // up at 20 rad/s per second
        EXPECT_EQ(static_cast<int>(play->enemies.size()), throws);
        EXPECT_EQ(Played("snd38"), throws);  // one sound per throw
        EXPECT_FLOAT_EQ(boss->getScale(), 1);
        // The sway comes back.
        Step();
        EXPECT_EQ(boss->runningActionCount(), 1u);
    }
}

TEST_F(Bosses, AThresholdPassedDuringASequenceAdvancesThePhaseWithoutAnother) {
    GameScene* play = StartBoss(2, 100);
    ASSERT_TRUE(play);
    engine::BodySprite* boss = TheBoss(play);
    BossStatus* status = Boss(play);

    // Three throws: a guard of 2.25 s in a sequence of 3 s.
    ScriptedDraws fewest;
    fewest.values = {0};
    engine::random::setSource(&fewest);
    ASSERT_TRUE(play->HitBoss(boss, 60));
    engine::random::setSource(nullptr);
    EXPECT_EQ(status->phase, 1);
    EXPECT_FLOAT_EQ(status->guardTime, 2.25f);
    engine::Action* sequence = boss->actionByTag(kPhaseTag);
    ASSERT_TRUE(sequence);

    const int guarded = FramesUntil([&] { return status->guardTime == 0; }, 200);
    EXPECT_NEAR(guarded, 135, 2);
    ASSERT_EQ(boss->actionByTag(kPhaseTag), sequence);
    EXPECT_TRUE(play->HitBoss(boss, 1));  // 39 %: below the second threshold
    EXPECT_EQ(status->phase, 2);
    EXPECT_EQ(status->guardTime, 1.f);
    EXPECT_EQ(boss->actionByTag(kPhaseTag), sequence);
    ASSERT_GT(FramesUntil([&] { return !boss->actionByTag(kPhaseTag); }, 120), 0);
    EXPECT_EQ(play->enemies.size(), 3u);

    // With no sequence running, the next accepted hit passes the next
    // threshold (50 %) and starts one of its own.
    ASSERT_GT(FramesUntil([&] { return status->guardTime == 0; }, 70), 0);
    EXPECT_TRUE(play->HitBoss(boss, 1));
    EXPECT_EQ(status->phase, 3);
    ASSERT_TRUE(boss->actionByTag(kPhaseTag));
    EXPECT_GE(status->guardTime, 5 * 0.75f);

    // A lost life cancels the sequence and calms the spin; the boss keeps its hit points.
    Frames(40);
    EXPECT_EQ(status->targetSpin, 100.f);
    LoseBall(play);
    EXPECT_EQ(boss->actionByTag(kPhaseTag), nullptr);
    EXPECT_EQ(status->targetSpin, 1.f);
    EXPECT_EQ(status->hp, 38);
    EXPECT_EQ(play->bosses.size(), 1u);
}

TEST_F(Bosses, TheGaugeFollowsTheHitPointsInWholePercents) {
    GameScene* play = StartBoss(4, 3);
    ASSERT_TRUE(play);
    engine::ProgressTimer* bar = Bar(play);
    ASSERT_TRUE(bar);
    Frames(31);
    EXPECT_NEAR(bar->getPercentage(), 50, 2);  // filling over the first second of play
    Frames(31);
    EXPECT_EQ(bar->getPercentage(), 100.f);

    ASSERT_TRUE(play->HitBoss(TheBoss(play), 1));
    Frames(30);
    EXPECT_NEAR(bar->getPercentage(), 83, 1);
    Frames(32);
    EXPECT_EQ(bar->getPercentage(), 66.f);  // 2 * 100 / 3
    Frames(60);
    EXPECT_EQ(bar->getPercentage(), 66.f);

    // A holder whose bar was replaced by something else is left alone.
    play->bossGauges[0]->removeChildByTag(1);
    play->bossGauges[0]->addChild(engine::Node::create(), -1, 1);
    Frames(2);
    EXPECT_EQ(Boss(play)->hp, 2);
}

// Plays whose frames are drawn.
class DrawnBosses : public Bosses {
protected:
    DrawnBosses() { drawing = true; }
    // The corners (lowest, highest) of the drawn quad that shows the frame
    // image whose texture rectangle starts at `uv`; false when none is drawn.
    bool DrawnAt(engine::Vec2 uv, engine::Vec2& low, engine::Vec2& high) const {
        const std::span<const engine::Vertex> v = harness->lastFrame().vertices();
        for (size_t q = 0; q + 4 <= v.size(); q += 4) {
            if (v[q].u != uv.x || v[q + 2].v != uv.y) continue;
            low = {std::min(v[q].x, v[q + 3].x), std::min(v[q].y, v[q + 3].y)};
            high = {std::max(v[q].x, v[q + 3].x), std::max(v[q].y, v[q + 3].y)};
            return true;
        }
        return false;
    }
};

TEST_F(DrawnBosses, TheGaugeRunsAlongTheFieldsTopFromItsLeftEdgeInsideItsFrame) {
    // The two images at sizes of their own, told apart by where their texels lie.
    engine::SpriteFrameCache::add("bossgage_01.webp", engine::SpriteFrame::create(nullptr, {300, 200, 700, 10}));
    engine::SpriteFrameCache::add("bossgage_02.webp", engine::SpriteFrame::create(nullptr, {300, 400, 704, 14}));
    GameScene* play = StartBoss(2, 4);
    ASSERT_TRUE(play);
    Frames(62);  // the bar has filled
    engine::Vec2 low, high;
    ASSERT_TRUE(DrawnAt({300, 400}, low, high));
    EXPECT_EQ(low, engine::Vec2(-1, 1015));
    EXPECT_EQ(high, engine::Vec2(703, 1029));
    ASSERT_TRUE(DrawnAt({300, 200}, low, high));
    EXPECT_EQ(low, engine::Vec2(0, 1016));
    EXPECT_EQ(high, engine::Vec2(700, 1026));

    // A quarter of the hit points gone: three quarters of the bar from the left.
    ASSERT_TRUE(play->HitBoss(TheBoss(play), 1));
    Frames(62);
    ASSERT_TRUE(DrawnAt({300, 200}, low, high));
    EXPECT_EQ(low, engine::Vec2(0, 1016));
    EXPECT_NEAR(high.x, 525, 1e-3);
}

TEST_F(Bosses, ThrowsIgnoreTheSpawnLimitsAndTurnBackFromTheSideWalls) {
    GameScene* play = StartBoss(0, 100, 0b00010);
    ASSERT_TRUE(play);
    engine::BodySprite* boss = TheBoss(play);
    play->enemyBudget = 10;
    while (play->enemies.size() < 10) ASSERT_TRUE(play->SetEnemy(360, EnemyKind::Hexagon));
    ASSERT_FALSE(play->SetEnemy(360, EnemyKind::Hexagon));

    struct Case {
        const char* what;
        float bossX, turns, landsX;
    } cases[] = {
        {"at the left edge, thrown left", 140, 0.5f, 140 + 170},
        {"at the right edge, thrown right", 580, 0, 580 - 170},
        {"in the middle, thrown right", 360, 0, 360 + 170},
        {"in the middle, thrown down", 360, 0.75f, 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boss->stopAllActions();
        boss->setPosition(engine::Vec2{c.bossX, 820});
        ScriptedDraws draws;
        draws.values = {TurnDraw(c.turns)};
        engine::random::setSource(&draws);
        const size_t before = play->enemies.size();
        ASSERT_TRUE(play->RegenBossEnemy(boss));
        engine::random::setSource(nullptr);
        ASSERT_EQ(play->enemies.size(), before + 1);
        EXPECT_EQ(play->enemyBudget, 0);
        engine::BodySprite* thrown = play->enemies.back();
        const EnemyStatus* status = RecordOf<EnemyStatus>(thrown);
        EXPECT_EQ(status->kind, EnemyKind::Triangle);  // the one kind the wave allows
        EXPECT_EQ(status->stepsLeft, 0);
        EXPECT_EQ(status->scoreValue, 150);
        EXPECT_EQ(thrown->getPosition(), engine::Vec2(c.bossX, 820));
        EXPECT_EQ(thrown->getContentSize(), engine::Size(60, 60));
        // Thrown 30 + 140 pixels in a second, easing out; then it walks.
        Frames(30);
        EXPECT_NEAR(std::hypot(thrown->getPositionX() - c.bossX, thrown->getPositionY() - 820),
                    170 * std::pow(0.5, 1 / 5.), 0.5);
        Frames(30);
        const float down = c.turns == 0.75f ? 170 : 0;
        EXPECT_NEAR(thrown->getPositionX(), c.landsX, 1e-2);
        EXPECT_NEAR(thrown->getPositionY(), 820 - down, 1e-2);
        EXPECT_EQ(thrown->runningActionCount(), 1u);
        thrown->stopAllActions();
    }
}

TEST_F(Bosses, AWaveWithoutObstacleKindsGoesThroughItsPhasesWithoutThrowing) {
    GameScene* play = StartBoss(3, 10, 0);
    ASSERT_TRUE(play);
    engine::BodySprite* boss = TheBoss(play);
    const int bodies = play->world->GetBodyCount();
    EXPECT_FALSE(play->RegenBossEnemy(boss));
    EXPECT_EQ(play->world->GetBodyCount(), bodies);
    EXPECT_EQ(Played("snd38"), 0);
    ASSERT_TRUE(play->HitBoss(boss, 2));
    ASSERT_TRUE(boss->actionByTag(kPhaseTag));
    ASSERT_GT(FramesUntil([&] { return !boss->actionByTag(kPhaseTag); }, 400), 180);
    EXPECT_TRUE(play->enemies.empty());
    EXPECT_EQ(Played("snd38"), 0);
    EXPECT_EQ(Boss(play)->targetSpin, 1.f);
}

TEST_F(Bosses, TheKillingBallPaysTheBossAndItsWaveEndsTwoSecondsLater) {
    WriteMap(MapType::Boss, 1, 0, {{0, 0, Normal(0, 9)}, {16, 0, Normal(0, 9)}}, 3, 1);
    WriteMap(MapType::Normal, 2, 0, {{0, 0, Normal(0, 9)}});
    WriteStage(1, {Wave{MapType::Boss, 1, 31, 0, 21}, Wave{MapType::Normal, 2, 0, 0, 21}});
    GameScene* play = Start(GameMode::Stage, 1);
    ASSERT_TRUE(play);
    ASSERT_EQ(play->bosses.size(), 1u);
    engine::BodySprite* boss = TheBoss(play);
    BossStatus* status = Boss(play);
    const int score = play->playScore;

    Throw(play, {boss->getPositionX(), 500}, b2Vec2(0, 21));
    ASSERT_GT(FramesUntil([&] { return status->isDead; }, 60), 0);
    EXPECT_EQ(status->hp, 0);
    EXPECT_EQ(Played("snd37"), 1);
    EXPECT_EQ(Played("snd39"), 0);  // the frame that removes it sounds it
    // The death animation at the boss, sized to it, and a white flash over its outline.
    engine::SkeletonNode* die = EffectOf(play, "spine/boss.json");
    ASSERT_TRUE(die);
    EXPECT_EQ(die->currentAnimation(0), "die");
    EXPECT_EQ(die->getLocalZOrder(), 3);
    EXPECT_FLOAT_EQ(die->getScale(), 160.f / 120);
    auto* flash = ChildOf<engine::ClippingNode>(play);
    ASSERT_TRUE(flash);
    EXPECT_EQ(flash->getLocalZOrder(), 2);
    // Where the boss was at the hit, before the frame's world step turned it on.
    EXPECT_EQ(die->getPosition(), boss->getPosition());
    EXPECT_EQ(flash->getPosition(), boss->getPosition());
    const float turned = BodyOf(boss)->GetAngularVelocity() * kFrame * 180 / kPi;
    EXPECT_NEAR(flash->getRotation(), boss->getRotation() + turned, 1e-3);
    EXPECT_FLOAT_EQ(flash->alphaThreshold(), 0.1f);
    ASSERT_TRUE(flash->stencil());
    EXPECT_EQ(flash->stencil()->getContentSize(), engine::Size(160, 160));
    auto* white = ChildOf<engine::Sprite>(flash);
    ASSERT_TRUE(white);
    EXPECT_EQ(white->getContentSize(), engine::Size(160, 160));
    EXPECT_EQ(white->getOpacity(), 0);
    const engine::RefPtr<engine::ClippingNode> heldFlash(flash);

    // The next frame removes it and pays; the boss wave ends two seconds
    // later though blocks are left.
    Step();
    EXPECT_TRUE(play->bosses.empty());
    EXPECT_TRUE(play->bossGauges.empty());
    EXPECT_EQ(play->playScore, score + 500);
    EXPECT_EQ(Played("snd39"), 1);
    EXPECT_EQ(play->blocks.size(), 2u);
    Frames(14);
    EXPECT_EQ(white->getOpacity(), 255);
    Frames(20);
    EXPECT_EQ(heldFlash->getParent(), nullptr);
    // The threshold the killing hit passed throws nothing.
    EXPECT_TRUE(play->enemies.empty());
    const int frames = FramesUntil([&] { return play->playState == PlayState::WaveBreak; }, 200);
    EXPECT_NEAR(frames, 120 - 35, 2);
    EXPECT_EQ(play->waveIndex, 1);
}

}  // namespace
}  // namespace playtest
