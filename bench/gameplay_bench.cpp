// One frame of a busy play against its own physics step: a full 26 x 26 grid
// of blocks and 1, 10, 30 or 100 balls in flight.
//
//   BM_PlayFrame      one engine frame: GameScene::update with its world step,
//                     the actions and the effects it starts
//   BM_PlayFrameVsBareStep  that frame against the play's own b2World::Step,
//                     timed in place inside the frame; `own_step_us` = that
//                     step, `ratio` = frame / own step, `outside` = the
//                     frame's work beside its world step, as a share of the
//                     step. As a cross-check, alternately with the frame,
//                     b2World::Step alone on a copy of the play's world (the
//                     same bodies and fixtures, made in the play's order, the
//                     same contact rules, records copied): `step_us`, and
//                     `bare_outside` = the frame's work beside that step. The
//                     copy is made again from the play every second of play,
//                     so both step the same bodies at the same speeds however
//                     long the run (the play raises its ball speed as it goes)
//   BM_ItemsFrameVsBareStep the same play with ten items falling, two timed
//                     effects running (the paddle's gun and the slow balls),
//                     20 bullets and two rockets in flight, topped up between
//                     frames; its frame against its own step in place (as
//                     above), and against b2World::Step of the play's own
//                     world once more, alternately (`step_us`, `bare_outside`)
//
// `allocs` = allocations (operator new) a frame makes, on average.

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include "allocation_count.h"
#include "busy_play.h"
#include "core/FileManager.h"
#include "core/MapFileData.h"
#include "core/StageFileData.h"
#include "engine/headless/harness.h"
#include "engine/nodes/body_sprite.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "gameplay/GameScene.h"
#include "gameplay/PhysicsUtil.h"
#include "gameplay/PlayerStatus.h"
#include "world_step_time.h"

namespace {

using bench::BusyPlay;
using bench::kFrame;

// A second world holding copies of every body of the play's world, with the
// play's contact rules and copies of the records they read and write. Box2D
// keeps its bodies, and each body's fixtures, newest first: they are copied
// from the oldest, so that the copy holds them in the order the play made
// them. Joints are not copied (`complete` tells whether the play had any).
class BareWorld {
public:
    explicit BareWorld(b2World* source) : world(source->GetGravity()) {
        world.SetContactListener(&listener);
        complete = source->GetJointCount() == 0;
        std::vector<b2Body*> bodies;
        for (b2Body* from = source->GetBodyList(); from; from = from->GetNext()) bodies.push_back(from);
        std::vector<b2Fixture*> fixtures;
        for (auto body = bodies.rbegin(); body != bodies.rend(); ++body) {
            b2Body* from = *body;
            b2BodyDef def;
            def.type = from->GetType();
            def.position = from->GetPosition();
            def.angle = from->GetAngle();
            def.linearVelocity = from->GetLinearVelocity();
            def.angularVelocity = from->GetAngularVelocity();
            def.linearDamping = from->GetLinearDamping();
            def.angularDamping = from->GetAngularDamping();
            def.allowSleep = from->IsSleepingAllowed();
            def.awake = from->IsAwake();
            def.bullet = from->IsBullet();
            def.gravityScale = from->GetGravityScale();
            def.fixedRotation = from->IsFixedRotation();
            def.enabled = from->IsEnabled();
            def.userData.pointer = CopyRecord(from);
            b2Body* to = world.CreateBody(&def);
            fixtures.clear();
            for (b2Fixture* f = from->GetFixtureList(); f; f = f->GetNext()) fixtures.push_back(f);
            for (auto f = fixtures.rbegin(); f != fixtures.rend(); ++f) {
                b2FixtureDef fixture;
                fixture.shape = (*f)->GetShape();
                fixture.density = (*f)->GetDensity();
                fixture.friction = (*f)->GetFriction();
                fixture.restitution = (*f)->GetRestitution();
                fixture.restitutionThreshold = (*f)->GetRestitutionThreshold();
                fixture.filter = (*f)->GetFilterData();
                fixture.isSensor = (*f)->IsSensor();
                to->CreateFixture(&fixture);
            }
            b2MassData mass;
            from->GetMassData(&mass);
            if (def.type == b2_dynamicBody) to->SetMassData(&mass);
        }
    }

    uintptr_t CopyRecord(b2Body* body) {
        const uintptr_t record = body->GetUserData().pointer;
        const b2Fixture* fixture = body->GetFixtureList();
        if (!record || !fixture) return 0;
        switch (PhysicsUtil::GroupOf(fixture)) {
            case BodyGroup::Ball: return Keep(balls, *reinterpret_cast<BallStatus*>(record));
            case BodyGroup::Block: return Keep(blocks, *reinterpret_cast<BlockStatus*>(record));
            case BodyGroup::Paddle: return Keep(paddles, *reinterpret_cast<PlayerStatus*>(record));
            default: return 0;
        }
    }
    template <class T>
    static uintptr_t Keep(std::vector<std::unique_ptr<T>>& list, const T& value) {
        list.push_back(std::make_unique<T>(value));
        return reinterpret_cast<uintptr_t>(list.back().get());
    }

    std::vector<std::unique_ptr<BallStatus>> balls;
    std::vector<std::unique_ptr<BlockStatus>> blocks;
    std::vector<std::unique_ptr<PlayerStatus>> paddles;
    MyContactListener listener;
    b2World world;
    bool complete = true;
};

// The ball counts the frame is measured at.
void BallCounts(benchmark::internal::Benchmark* b) {
    b->ArgName("balls");
    for (int balls : {1, 10, 30, 100}) b->Arg(balls);
}

void BM_PlayFrame(benchmark::State& state) {
    BusyPlay busy(false, static_cast<int>(state.range(0)));
    if (!busy.ready()) {
        state.SkipWithError("the play did not start");
        return;
    }
    const uint64_t allocations = bench::AllocationCount();
    for (auto _ : state) busy.harness->step(kFrame);
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(bench::AllocationCount() - allocations),
                                                  benchmark::Counter::kAvgIterations);
    state.counters["balls"] = static_cast<double>(busy.play->balls.size());
    state.counters["blocks"] = static_cast<double>(busy.play->blocks.size());
}
BENCHMARK(BM_PlayFrame)->Apply(BallCounts)->Unit(benchmark::kMicrosecond);

// Per iteration: `between` (not timed), then one play frame, with the play's
// own world step timed inside it, and one bare step of `bare()`, each timed;
// their means and ratios become counters, with the frame's allocations.
template <class Bare, class Between>
void TimeFrameAgainstStep(benchmark::State& state, BusyPlay& busy, Bare&& bare, Between&& between) {
    using Clock = std::chrono::steady_clock;
    const b2World* own = busy.play->world.get();
    double frameSeconds = 0, stepSeconds = 0;
    bench::StepTime ownStep;
    uint64_t allocations = 0;
    for (auto _ : state) {
        between();
        b2World& world = bare();
        bench::TimeStepsOf(own, &ownStep);
        const uint64_t before = bench::AllocationCount();
        const auto t0 = Clock::now();
        busy.harness->step(kFrame);
        const auto t1 = Clock::now();
        allocations += bench::AllocationCount() - before;
        bench::TimeStepsOf(nullptr, nullptr);
        world.Step(kFrame, 6, 2);
        const auto t2 = Clock::now();
        frameSeconds += std::chrono::duration<double>(t1 - t0).count();
        stepSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    if (ownStep.steps != state.iterations()) {
        state.SkipWithError("a frame did not step the play's world once");
        return;
    }
    const double ownSeconds = ownStep.seconds;
    state.counters["frame_us"] = frameSeconds / n * 1e6;
    state.counters["own_step_us"] = ownSeconds / n * 1e6;
    state.counters["ratio"] = ownSeconds > 0 ? frameSeconds / ownSeconds : 0;
    state.counters["outside"] = ownSeconds > 0 ? (frameSeconds - ownSeconds) / ownSeconds : 0;
    state.counters["step_us"] = stepSeconds / n * 1e6;
    state.counters["bare_outside"] = stepSeconds > 0 ? (frameSeconds - stepSeconds) / stepSeconds : 0;
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void BM_PlayFrameVsBareStep(benchmark::State& state) {
    BusyPlay busy(false, static_cast<int>(state.range(0)));
    if (!busy.ready()) {
        state.SkipWithError("the play did not start");
        return;
    }
    // Made again from the play once a second of play, before the frame, and
    // stepped once untimed (a new world's first step finds every contact
    // afresh): the timed step that follows moves the same bodies at the same
    // speeds as the frame's own, one frame ahead.
    constexpr int kRebuildFrames = 60;
    std::unique_ptr<BareWorld> bare;
    int sinceRebuild = kRebuildFrames;
    TimeFrameAgainstStep(
        state, busy, [&]() -> b2World& { return bare->world; },
        [&] {
            if (++sinceRebuild < kRebuildFrames) return;
            sinceRebuild = 0;
            bare = std::make_unique<BareWorld>(busy.play->world.get());
            bare->world.Step(kFrame, 6, 2);
        });
    if (bare && !bare->complete) {
        state.SkipWithError("the play's world holds joints, which the copy does not");
        return;
    }
    state.counters["balls"] = static_cast<double>(busy.play->balls.size());
    state.counters["bodies"] = busy.play->world->GetBodyCount();
}
BENCHMARK(BM_PlayFrameVsBareStep)->Apply(BallCounts)->MinTime(2)->Unit(benchmark::kMicrosecond);

// Keeps the play busy with what the items, the gun and the missile blocks
// bring, topped up between frames: ten items falling beside the paddle (to
// the floor, no effect), the gun and the slow balls running, 20 bullets
// under the board, two rockets in flight, and every block a rocket destroyed
// set again.
class ItemLoad {
public:
    explicit ItemLoad(GameScene* play) : play(play) {
        for (engine::BodySprite* block : play->blocks) {
            const auto* status = reinterpret_cast<const BlockStatus*>(block->body()->GetUserData().pointer);
            grid.emplace_back(status->cell, status->kind, status->hp);
        }
    }

    void TopUp() {
        for (int i = 0; play->items.size() < 10 && i < 10; ++i) {
            const float x = (next % 2 ? 470.f : 30.f) + 22.f * static_cast<float>(next % 10);
            play->SetItem({x, 980.f - 8.f * static_cast<float>(next % 7)}, false, ItemKind::Magnet, 1);
            ++next;
        }
        for (ItemKind kind : {ItemKind::BulletFiring, ItemKind::SpeedDown})
            if (!play->itemActionNode->actionByTag(static_cast<int>(kind)))
                play->RunGameAction(GameAction::ItemEffect, static_cast<int>(kind));
        for (int i = 0; play->bullets.size() < 20 && i < 20; ++i) {
            play->SetBullet({40.f + 30.f * static_cast<float>(next % 22), 30.f + 10.f * static_cast<float>(next % 20)},
                            false, false, 1, false);
            ++next;
        }
        for (int i = 0; play->rockets.size() < 2 && i < 2; ++i) play->SetRocket({24, 25});
        if (play->blocks.size() < grid.size()) {
            std::set<std::pair<float, float>> standing;
            for (engine::BodySprite* block : play->blocks) {
                const auto* status = reinterpret_cast<const BlockStatus*>(block->body()->GetUserData().pointer);
                standing.emplace(status->cell.x, status->cell.y);
            }
            for (const auto& [cell, kind, hp] : grid)
                if (!standing.count({cell.x, cell.y})) play->SetBlock(cell, kind, {2, 1}, hp, 0);
        }
    }

    // What the next frame starts with, summed over the frames counted.
    void Count() {
        items += static_cast<double>(play->items.size());
        bullets += static_cast<double>(play->bullets.size());
        rockets += static_cast<double>(play->rockets.size());
        effects += static_cast<double>(play->itemActionNode->runningActionCount());
    }

    GameScene* play;
    std::vector<std::tuple<engine::Vec2, BlockKind, int>> grid;
    unsigned next = 0;
    double items = 0, bullets = 0, rockets = 0, effects = 0;
};

void BM_ItemsFrameVsBareStep(benchmark::State& state) {
    BusyPlay busy;
    if (!busy.ready()) {
        state.SkipWithError("the play did not start");
        return;
    }
    ItemLoad load(busy.play);
    b2World* world = busy.play->world.get();
    // Into the steady state: items spread down the field, rockets on their way.
    for (int i = 0; i < 240; ++i) {
        load.TopUp();
        busy.harness->step(kFrame);
    }
    TimeFrameAgainstStep(
        state, busy, [world]() -> b2World& { return *world; },
        [&load] {
            load.TopUp();
            load.Count();
        });
    const double n = static_cast<double>(state.iterations());
    state.counters["items"] = load.items / n;
    state.counters["bullets"] = load.bullets / n;
    state.counters["rockets"] = load.rockets / n;
    state.counters["effects"] = load.effects / n;
    state.counters["contacts"] = world->GetContactCount();
    state.counters["bodies"] = world->GetBodyCount();
    state.counters["balls"] = static_cast<double>(busy.play->balls.size());
}
BENCHMARK(BM_ItemsFrameVsBareStep)->Unit(benchmark::kMicrosecond);

}  // namespace
