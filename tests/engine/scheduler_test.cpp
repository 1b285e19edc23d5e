#include <algorithm>

#include <gtest/gtest.h>

#include "engine/actions/actions.h"
#include "engine/scene/scheduler.h"
#include "kernel_fixture.h"

namespace engine {
namespace {

using SchedulerTest = KernelTest;

Scheduler& sched() { return Director::instance().scheduler(); }

TEST_F(SchedulerTest, UpdatesRunByPriorityThenSchedulingOrder) {
    const int priorities[] = {0, -1, 5, 0, -1};  // in scheduling order
    // The index is captured by value because the callbacks run after the loop is over. Priority -1
    // gives 1 and 4, priority 0 gives 0 and 3, and priority 5 gives 2.
    for (int i = 0; i < 5; ++i) {
        Node* n = add();
        sched().scheduleUpdate(n, priorities[i], [this, i](float) { trace.push_back(std::to_string(i)); });
    }
    h.step();
    EXPECT_EQ(trace, (std::vector<std::string>{"1", "4", "0", "3", "2"}));
}

TEST_F(SchedulerTest, TimersFireAtDelayThenEveryIntervalCarryingRemainders) {
    struct Case {
        const char* name;
        float interval;
        unsigned repeat;
        float delay;
        std::vector<int> fires;  // frame numbers, counted from the first active frame
    };
    const unsigned forever = Scheduler::kRepeatForever;
    const Case cases[] = {
        {"once at once", 0, 0, 0, {1}},
        {"once after three frames", 0, 0, 0.05f, {3}},
        {"every frame", 0, forever, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"every 0.1 s, first after one interval", 0.1f, forever, 0.1f, {6, 12}},
        // 1/60 + 1/60 = 0.0333 passes 0.025 with 0.0083 left; the next frame reaches 0.025 again.
        {"remainders carry", 0.025f, 2, 0, {1, 2, 3}},
        {"two fires in one frame", 0.01f, 2, 0.01f, {1, 2, 2}},
    };
    for (const Case& c : cases) {
        Node* n = add();
        std::vector<int> fired;
        const uint64_t start = frame();
        sched().schedule([&](float) { fired.push_back(static_cast<int>(frame() - start)); }, n, c.interval, c.repeat,
                         c.delay, "t");
        h.stepFrames(12);
        EXPECT_EQ(fired, c.fires) << c.name;
        EXPECT_EQ(n->isScheduled("t"), c.repeat == forever) << c.name;
        n->removeFromParent();
    }
}

TEST_F(SchedulerTest, TimeScaleIsReadOncePerTick) {
    std::vector<float> first, second;
    Node* a = add();
    Node* b = add();
    sched().scheduleUpdate(a, 0, [&](float dt) {
        first.push_back(dt);
        if (first.size() == 2) sched().setTimeScale(0.5f);
    });
    // With priority 1 this runs after the node that changes the scale, so it would see 1/120 in
    // the second tick already if the scale were read for each call.
    sched().scheduleUpdate(b, 1, [&](float dt) { second.push_back(dt); });
    h.stepFrames(3);
    const std::vector<float> expected{1.f / 60, 1.f / 60, 1.f / 120};
    ASSERT_EQ(first.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(first[i], expected[i]) << i;
        EXPECT_FLOAT_EQ(second[i], expected[i]) << i;
    }
}

TEST_F(SchedulerTest, EntriesAddedDuringATickWaitAndRemovedOnesStopAtOnce) {
    Node* a = add();
    Node* b = add();
    Node* c = add();
    Node* d = add();
    int bCalls = 0, cCalls = 0, timerCalls = 0;
    sched().scheduleUpdate(b, 1, [&](float) { ++bCalls; });
    sched().scheduleUpdate(d, 10, [](float) {});
    sched().scheduleUpdate(a, 0, [&](float) {
        if (frame() != 3) return;
        sched().unscheduleUpdate(b);                             // later in this tick: never runs again
        sched().scheduleUpdate(c, 5, [&](float) { ++cCalls; });  // before d by priority, but next tick
        c->schedule([&](float) { ++timerCalls; }, "t");
    });
    // The action step is part of the tick too.
    Node* e = add();
    std::vector<uint64_t> eCalls;
    e->runAction(Sequence::create(Delay::create(1.f / 30), Call::create([&] {
                                      sched().scheduleUpdate(e, -5, [&](float) { eCalls.push_back(frame()); });
                                      e->scheduleOnce([&](float) { eCalls.push_back(frame()); }, 0, "once");
                                  })));
    h.stepFrames(2);  // frames 2 and 3
    EXPECT_EQ(bCalls, 1);
    EXPECT_EQ(cCalls, 0);
    EXPECT_EQ(timerCalls, 0);
    EXPECT_TRUE(eCalls.empty());
    h.step();
    EXPECT_EQ(bCalls, 1);
    EXPECT_EQ(cCalls, 1);
    EXPECT_EQ(timerCalls, 1);
    EXPECT_EQ(eCalls, (std::vector<uint64_t>{4, 4}));
}

TEST_F(SchedulerTest, TimersCountOnlyWhileTheTargetRuns) {
    // Holds a reference because the node spends ten frames outside the tree, where nothing else
    // would keep it alive.
    RefPtr<Node> n(Node::create());
    int fired = 0;
    n->scheduleOnce([&](float) { ++fired; }, 0.05f, "once");  // scheduled before it runs
    // Over three times the delay passes here. None of it counts, so the full three frames are
    // still needed once the node is in the scene.
    h.stepFrames(10);
    EXPECT_EQ(fired, 0);
    scene->addChild(n.get());
    h.stepFrames(2);
    EXPECT_EQ(fired, 0);
    h.step();
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(n->isScheduled("once"));
}

TEST_F(SchedulerTest, ATargetMayRemoveItselfDuringItsOwnUpdate) {
    int calls = 0;
    Node* n = add();
    Node* peer = add();
    sched().scheduleUpdate(n, 0, [&, n](float) {
        ++calls;
        n->removeFromParent();  // with cleanup: its update is gone
        // Reads a capture after the node's own update was removed, so the scheduler must keep a
        // running callback alive until it returns.
        peer->removeFromParent();
    });
    int peerCalls = 0;
    sched().scheduleUpdate(peer, 1, [&](float) { ++peerCalls; });
    h.stepFrames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(peerCalls, 0);
}

// Nodes made, scheduled, removed and freed every frame (as effects are),
// their records and addresses reused, beside two long-lived nodes that are
// scheduled again with other priorities: every frame the updates that run are
// exactly the live ones, by priority, then by when each was last scheduled.
TEST_F(SchedulerTest, OrderHoldsThroughManyScheduleAndUnscheduleCycles) {
    struct Live {
        Node* node;
        std::string label;
        int priority;
        int seq;
    };
    std::vector<Live> live;
    std::vector<std::string> calls;
    int seq = 0;
    auto scheduleLabelled = [&](Node* n, const std::string& label, int priority) {
        sched().scheduleUpdate(n, priority, [&calls, label](float) { calls.push_back(label); });
        auto found = std::find_if(live.begin(), live.end(), [n](const Live& l) { return l.node == n; });
        if (found == live.end()) live.push_back({n, label, priority, seq++});
        else if (found->priority != priority) *found = {n, label, priority, seq++};
    };
    scheduleLabelled(add(), "A", 1);
    scheduleLabelled(add(), "B", -1);
    for (int f = 0; f < 90; ++f) {
        Node* n = Node::create();
        scheduleLabelled(n, "n" + std::to_string(f), f % 3 - 1);
        scene->addChild(n);
        if (f % 7 == 0) scheduleLabelled(live[0].node, "A", f % 2);  // same priority: kept in place
        if (f % 11 == 0) {
            sched().unscheduleUpdate(live[1].node);  // B, then back at the end of its priority
            live.erase(live.begin() + 1);
            scheduleLabelled(add(), "B", -1);
            std::rotate(live.begin() + 1, live.end() - 1, live.end());
        }
        if (live.size() > 6) {  // the oldest effect goes and dies at the frame's end
            live[2].node->removeFromParent();
            live.erase(live.begin() + 2);
        }
        std::vector<Live> expected = live;
        std::sort(expected.begin(), expected.end(), [](const Live& a, const Live& b) {
            return a.priority != b.priority ? a.priority < b.priority : a.seq < b.seq;
        });
        std::vector<std::string> labels;
        for (const Live& l : expected) labels.push_back(l.label);
        calls.clear();
        h.step();
        ASSERT_EQ(calls, labels) << "frame " << f;
    }
}

// Adds counted updates to the scheduler fixture. The counter is only pointed to, so it must
// outlive every frame stepped while the node is scheduled.
class PauseSets : public SchedulerTest {
protected:
    // A node whose update (at `priority`) counts its calls.
    Node* updater(int priority, int* calls) {
        Node* n = add();
        sched().scheduleUpdate(n, priority, [calls](float) { ++*calls; });
        return n;
    }
};

TEST_F(PauseSets, HoldExactlyTheActiveTargetsAtOrAboveThePriority) {
    int game = 0, internal = 0, timed = 0, detachedCalls = 0;
    Node* gameNode = updater(0, &game);
    Node* internalNode = updater(-2, &internal);
    Node* timer = add();
    timer->schedule([&](float) { ++timed; }, "t");
    Node* detached = Node::create();
    // The node is never added to the scene, so this reference keeps it alive through the frames;
    // the release at the end balances it.
    detached->retain();
    sched().scheduleUpdate(detached, 0, [&](float) { ++detachedCalls; });

    SchedulerPauseSet set = sched().pauseAllTargetsWithMinPriority(-1);
    // The set holds the node at priority 0 and the one with only a timer; priority -2 lies below
    // the limit.
    EXPECT_EQ(set.size(), 2u);
    EXPECT_TRUE(set.contains(gameNode));
    EXPECT_TRUE(set.contains(timer));
    EXPECT_FALSE(set.contains(internalNode));
    EXPECT_FALSE(set.contains(detached));  // not running

    // The hold belongs to the target, not to its timer, so replacing the timer does not lift it.
    timer->unschedule("t");  // scheduled again while held: still held
    timer->schedule([&](float) { ++timed; }, "t");
    int later = 0;
    updater(0, &later);  // scheduled after the hold
    h.stepFrames(2);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(timed, 0);
    EXPECT_EQ(internal, 2);
    EXPECT_EQ(later, 2);

    sched().resumeTargets(set);
    h.step();
    EXPECT_EQ(game, 1);
    // Exactly one fire: the held frames are not made up for after resuming.
    EXPECT_EQ(timed, 1);
    detached->release();
}

TEST_F(PauseSets, ResumeReleasesOnlyWhatItsOwnSetHeldAndSkipsDeadTargets) {
    int a = 0, b = 0;
    Node* na = updater(0, &a);
    SchedulerPauseSet first = sched().pauseAllTargetsWithMinPriority(0);
    Node* nb = updater(0, &b);
    SchedulerPauseSet second = sched().pauseAllTargetsWithMinPriority(0);
    EXPECT_FALSE(second.contains(na));  // already held
    EXPECT_TRUE(second.contains(nb));

    sched().resumeTargets(second);
    h.step();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);

    na->removeFromParent();
    h.step();                       // the pool lets it die
    sched().resumeTargets(first);   // must not touch the dead target
    Node* reused = updater(0, &a);  // may well take the same address
    h.step();
    EXPECT_EQ(a, 1);
    EXPECT_FALSE(sched().isTargetHeld(reused));
}

TEST_F(PauseSets, AStaleSetDoesNotReleaseANewerHold) {
    int calls = 0;
    Node* n = updater(0, &calls);
    SchedulerPauseSet old = sched().pauseAllTargetsWithMinPriority(0);
    sched().resumeTargets(old);
    SchedulerPauseSet newer = sched().pauseAllTargetsWithMinPriority(0);
    EXPECT_TRUE(newer.contains(n));
    // The same node is in both sets, so a set has to identify the particular hold it made;
    // matching by target alone would release the newer one.
    sched().resumeTargets(old);  // resumed twice, as a second resume call would
    h.step();
    EXPECT_EQ(calls, 0);
    sched().resumeTargets(newer);
    h.step();
    EXPECT_EQ(calls, 1);
}

TEST_F(PauseSets, AnImmediatePauseResumePairChangesNothing) {
    int held = 0, free = 0;
    updater(0, &held);
    SchedulerPauseSet outer = sched().pauseAllTargetsWithMinPriority(0);
    updater(0, &free);
    // The inner set takes only the second node, as the first is already held by the outer set.
    // Resuming it therefore frees the second and leaves the first paused.
    SchedulerPauseSet inner = sched().pauseAllTargetsWithMinPriority(0);
    sched().resumeTargets(inner);
    h.step();
    EXPECT_EQ(held, 0);
    EXPECT_EQ(free, 1);
}

}  // namespace
}  // namespace engine
