/*
 * Runs actions on nodes under a stepped clock of 60 frames a second and checks the frame on which
 * each effect shows. An action given to a node is queued with the shared action manager, takes its
 * start values at its first step and leaves the manager when it ends or is stopped. The tests
 * cover timing, the order of targets within a step, changes made from inside callbacks, and holds
 * that freeze and resume targets. Expected frames are counted from a frame number read before the
 * action is run, so that reading has to stay ahead of runAction.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/actions/actions.h"
#include "engine/base/release_pool.h"
#include "engine/scene/event_dispatcher.h"
#include "engine/scene/event_listener.h"
#include "kernel_fixture.h"

namespace engine {
namespace {

using Actions = KernelTest;

// The director owns one manager for all nodes, so a hold taken through it reaches the targets of
// the whole scene.
ActionManager& manager() { return Director::instance().actionManager(); }

// Whole durations must end on the exact frame however they are cut up. Ten delays of 0.1f or
// thirty of 1/30 carry float rounding, and a careless sum would finish a frame early or late.
TEST_F(Actions, ChainsAddUpExactlyAtSixtyFramesASecond) {
    struct Case {
        // Printed with a failed check, since the cases share one loop and the line alone would not
        // tell them apart.
        const char* name;
        std::function<Action*()> make;
        int doneFrame;  // counted from the first step
    };
    const Case cases[] = {
        {"delay", [] { return Delay::create(1.f); }, 60},
        {"zero delay", [] { return Delay::create(0.f); }, 1},
        {"two halves", [] { return Sequence::create(Delay::create(0.5f), Delay::create(0.5f)); }, 60},
        {"tenths", [] { return Repeat::create(Delay::create(0.1f), 10); }, 60},
        {"thirds of a frame pair", [] { return Repeat::create(Delay::create(1.f / 30), 30); }, 60},
        {"spawn takes the longest", [] { return Spawn::create(Delay::create(0.5f), Delay::create(1.f)); }, 60},
        {"eased delay", [] { return EaseInOut::create(Delay::create(1.f), 3.f); }, 60},
        // clang-format off
        {"nested", [] {
             // Adds up as (0.125 + 0.125) * 2 + 0.5 = 1 second, or 60 frames, with time passed on
             // through three levels of nesting.
             return Sequence::create(Repeat::create(Sequence::create(Delay::create(0.125f), Delay::create(0.125f)), 2),
                                     Delay::create(0.5f));
         }, 60},
        {"move", [] { return MoveBy::create(0.5f, {1, 1}); }, 30},
        // clang-format on
    };
    for (const Case& c : cases) {
        Node* n = add();
        const uint64_t start = frame();
        int done = 0;
        // The closing call runs in the same step in which the tested action ends, so the frame it
        // records is the last frame of that action and not the one after.
        n->runAction(Sequence::create(c.make(), Call::create([&] { done = static_cast<int>(frame() - start); })));
        // Ten frames more than the longest case needs, so a late ending shows up as a wrong number
        // and not as a missing one.
        h.stepFrames(70);
        EXPECT_EQ(done, c.doneFrame) << c.name;
        EXPECT_EQ(n->runningActionCount(), 0u) << c.name;
    }
}

// A delay of 1/30 second is two frames, so the callbacks land on frames 2, 4, 6 and so on up to
// 60. The outer call must share frame 60 with the thirtieth callback.
TEST_F(Actions, StepsEverySecondFrameAndEndsAfterOneSecond) {
    Node* n = add();
    std::vector<int> steps;
    int finished = 0;
    const uint64_t start = frame();
    n->runAction(Sequence::create(
        Repeat::create(Sequence::create(Delay::create(1.f / 30),
                                        Call::create([&] { steps.push_back(static_cast<int>(frame() - start)); })),
                       30),
        Call::create([&] { finished = static_cast<int>(frame() - start); })));
    h.stepFrames(62);
    ASSERT_EQ(steps.size(), 30u);
    for (size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i], static_cast<int>(2 * (i + 1))) << i;
    EXPECT_EQ(finished, 60);
}

// Each callback starts the next delay itself. Started in the step of frame 60, that delay is first
// stepped on frame 61 and takes its sixtieth step on 120, so no frame is lost or gained between
// numbers.
TEST_F(Actions, ACountDownThatChainsFromItsCallbacksTakesOneSecondPerNumber) {
    Node* n = add();
    std::vector<int> ticks;
    const uint64_t start = frame();
    // The function refers to itself by reference, so it has to stay alive until the last chained
    // call has run. Here it does, since the frames are stepped within the same test.
    std::function<void()> next = [&] {
        ticks.push_back(static_cast<int>(frame() - start));
        if (ticks.size() < 3) n->runAction(Sequence::create(Delay::create(1.f), Call::create(next)));
    };
    n->runAction(Sequence::create(Delay::create(1.f), Call::create(next)));
    h.stepFrames(200);
    EXPECT_EQ(ticks, (std::vector<int>{60, 120, 180}));
}

// A new action waits for the next action step that begins after runAction. The test queues one
// from each place in a frame where game code runs and compares the frame on which its call is
// made.
TEST_F(Actions, ARunActionIsFirstSteppedAtTheNextActionStep) {
    // From where the action is run → frames between that moment and the call.
    Node* n = add();
    int ranAt = -1;
    // Resetting ranAt to -1 lets the caller see whether the call has already been made or is still
    // waiting.
    auto callNow = [&] {
        ranAt = -1;
        n->runAction(Call::create([&] { ranAt = static_cast<int>(frame()); }));
    };
    auto expectRanAt = [&](uint64_t expected, const char* where) {
        EXPECT_EQ(ranAt, static_cast<int>(expected)) << where;
    };

    // Input comes before the action step of the same frame.
    auto* listener = TouchListener::create();
    listener->began = [&](Touch*, Event*) {
        callNow();
        EXPECT_EQ(ranAt, -1) << "never inside the call that queued it";
        return false;
    };
    director().dispatcher().addListener(listener, n);
    h.touchDown(1, 1);
    h.step();
    expectRanAt(frame(), "input");
    h.touchUp(1, 1);
    // Without this, the listener would stay on n for the later parts of the test, which share the
    // same node and the same ranAt.
    director().dispatcher().removeListener(listener);

    // An update, a timer and the action step itself wait for the next frame.
    n->scheduleOnce([&](float) { callNow(); }, 0, "once");
    h.step();
    EXPECT_EQ(ranAt, -1);
    h.step();
    expectRanAt(frame(), "timer");

    int updates = 0;
    director().scheduler().scheduleUpdate(n, 0, [&](float) {
        // The update goes on running each frame, so only its first run may queue an action.
        // Otherwise each later frame would set ranAt back to -1 and the checks below would fail.
        if (++updates == 1) callNow();
    });
    h.step();
    h.step();
    expectRanAt(frame(), "update");

    n->runAction(Call::create([&] { callNow(); }));
    h.step();
    EXPECT_EQ(ranAt, -1);
    h.step();
    expectRanAt(frame(), "action step");

    // Run on a peer that steps later in the same action step.
    Node* earlier = add();
    // The endless repeats put both nodes in the manager with earlier ahead of n, and keep them
    // there. When the call on earlier runs, n still has its turn to come in that step, yet the new
    // action must wait for the next one.
    earlier->runAction(RepeatForever::create(Delay::create(1)));
    n->runAction(RepeatForever::create(Delay::create(1)));
    earlier->runAction(Call::create([&] {
        ranAt = -1;
        n->runAction(Call::create([&] { ranAt = static_cast<int>(frame()); }));
    }));
    h.step();
    EXPECT_EQ(ranAt, -1);
    h.step();
    expectRanAt(frame(), "action step, on a later target");
}

// A zero duration uses up no time, so a whole chain of such parts finishes in one step, in the
// order written, including both rounds of the repeat.
TEST_F(Actions, ZeroDurationElementsRunInOrderWithinOneStep) {
    Node* n = add();
    auto mark = [this](std::string s) {
        return Call::create([this, s] { trace.push_back(s + std::to_string(frame())); });
    };
    const uint64_t f = frame() + 1;
    const std::string s = std::to_string(f);
    n->runAction(Sequence::create(mark("a"), mark("b"), Delay::create(0), Spawn::create(mark("c"), mark("d")),
                                  Repeat::create(mark("e"), 2), mark("f")));
    // An endless repeat of something with no duration must do one round per step. Going on until
    // time was used up would never return, so "r" appears once for each of the two frames.
    n->runAction(RepeatForever::create(mark("r")));
    h.stepFrames(2);
    const std::string t = std::to_string(f + 1);
    EXPECT_EQ(trace, (std::vector<std::string>{"a" + s, "b" + s, "c" + s, "d" + s, "e" + s, "e" + s, "f" + s, "r" + s,
                                               "r" + t}));
}

// Each case runs for one second and is read halfway and at the end. The expected values come from
// the start state set in the loop: position (10, 20), scale 1, rotation 10, opacity 128 and a
// colour of 100 in each part.
TEST_F(Actions, IntervalActionsReadTheStartWhenTheyStartAndLandExactly) {
    struct Case {
        const char* name;
        std::function<Action*()> make;
        std::function<float(Node*)> read;
        float mid;  // after 30 of 60 frames
        float end;
    };
    const Case cases[] = {
        // clang-format off
        {"move to", [] { return MoveTo::create(1, {110, 0}); }, [](Node* n) { return n->getPositionX(); }, 60, 110},
        {"move by", [] { return MoveBy::create(1, {0, -30}); }, [](Node* n) { return n->getPositionY(); }, 5, -10},
        // clang-format on
        {"scale to", [] { return ScaleTo::create(1, 3, 0.5f); }, [](Node* n) { return n->getScaleX(); }, 2, 3},
        {"rotate by", [] { return RotateBy::create(1, 90); }, [](Node* n) { return n->getRotation(); }, 55, 100},
        {"fade out", [] { return FadeOut::create(1); }, [](Node* n) { return float(n->getOpacity()); }, 64, 0},
        {"fade in", [] { return FadeIn::create(1); }, [](Node* n) { return float(n->getOpacity()); }, 192, 255},
        {"tint", [] { return TintTo::create(1, 0, 255, 0); }, [](Node* n) { return float(n->getColor().r); }, 50, 0},
        {"ease in",
         [] {
             // Easing in with rate 2 squares the time: halfway gives 0.5 * 0.5 = 0.25, so x is 10
             // + 25 = 35.
             return EaseIn::create(MoveBy::create(1, {100, 0}), 2);
         },
         [](Node* n) { return n->getPositionX(); }, 35, 110},
        {"ease out",
         [] {
             // Easing out with rate 2 takes the square root of the time, so halfway the move has
             // already covered about 70.7 of its 100.
             return EaseOut::create(MoveBy::create(1, {100, 0}), 2);
         },
         [](Node* n) { return n->getPositionX(); }, 10 + 100 * std::sqrt(0.5f), 110},
        {"ease in-out",
         [] {
             return EaseInOut::create(MoveBy::create(1, {100, 0}), 2);
         },
         [](Node* n) { return n->getPositionX(); }, 60, 110},
    };
    for (const Case& c : cases) {
        Node* n = add();
        n->runAction(c.make());
        // Set after running: the start is read at the first step.
        n->setPosition({10, 20});
        n->setScale(1);
        n->setRotation(10);
        n->setOpacity(128);
        n->setColor({100, 100, 100});
        h.stepFrames(30);
        // The wide tolerance is for opacity and colour, which are whole numbers: halfway from 128
        // to 255 is 191.5, and the case expects 192.
        EXPECT_NEAR(c.read(n), c.mid, 1.0) << c.name;
        h.stepFrames(30);
        // The last step must land on the target itself, not on a sum of small moves that only
        // comes near it.
        EXPECT_FLOAT_EQ(c.read(n), c.end) << c.name;
        EXPECT_EQ(n->runningActionCount(), 0u) << c.name;
    }
}

// A relative move adds its change to wherever the node is now. If it wrote start plus progress
// instead, it would wipe out the other move and the outside change; here y must end at 30 + 100 =
// 130.
TEST_F(Actions, MovesByAddUpWithEachOtherAndWithOutsideChanges) {
    Node* n = add();
    n->runAction(MoveBy::create(1, {60, 0}));
    n->runAction(MoveBy::create(0.5f, {0, 30}));
    h.stepFrames(30);
    n->setPosition(n->getPosition() + Vec2{0, 100});  // the game moves it too
    h.stepFrames(30);
    EXPECT_FLOAT_EQ(n->getPositionX(), 60.f);
    EXPECT_FLOAT_EQ(n->getPositionY(), 130.f);
}

// With rate 2 and a move of 100, a quarter of the time gives 0.25 squared = 0.0625 easing in and
// its root 0.5 easing out. Easing both ways gives half of 0.5 squared = 0.125, and the mirrored
// 0.875 at three quarters.
TEST_F(Actions, EaseCurvesBendTheInnerTime) {
    struct Case {
        const char* name;
        std::function<Action*(Action*)> ease;
        int frames;
        float expected;
    };
    const Case cases[] = {
        {"in, a quarter", [](Action* a) { return EaseIn::create(a, 2); }, 15, 6.25f},
        {"out, a quarter", [](Action* a) { return EaseOut::create(a, 2); }, 15, 50.f},
        {"in-out, a quarter", [](Action* a) { return EaseInOut::create(a, 2); }, 15, 12.5f},
        {"in-out, three quarters", [](Action* a) { return EaseInOut::create(a, 2); }, 45, 87.5f},
        {"in-out over a chain", [](Action* a) { return EaseInOut::create(Sequence::create(a, Delay::create(0)), 2); },
         45, 87.5f},
    };
    for (const Case& c : cases) {
        Node* n = add();
        // The node starts at x = 0, so its position can be read directly as the percentage of the
        // move covered.
        n->runAction(c.ease(MoveBy::create(1, {100, 0})));
        h.stepFrames(c.frames);
        EXPECT_NEAR(n->getPositionX(), c.expected, 0.01) << c.name;
    }
}

// A callback may remove its node or stop the very action that is being stepped. The running chain
// has to notice this before its next part, or it would go on acting for a node that has been taken
// out.
TEST_F(Actions, ANodeRemovedInItsOwnCallbackRunsNoLaterSteps) {
    struct Case {
        const char* name;
        std::function<Action*(Node*, int*)> make;
        // Decides what is expected of the child: removing the node with cleanup takes the child's
        // actions too, while stopping the node's own actions leaves them alone.
        bool removesNode;
    };
    const Case cases[] = {
        {"remove-self",
         [](Node*, int* later) { return Sequence::create(RemoveSelf::create(), Call::create([later] { ++*later; })); },
         true},
        {"callback removes with cleanup",
         [](Node* n, int* later) {
             return Sequence::create(Call::create([n] { n->removeFromParent(); }), Call::create([later] { ++*later; }),
                                     Delay::create(1));
         },
         true},
        {"callback stops all",
         [](Node* n, int* later) {
             return Sequence::create(Delay::create(0.1f), Call::create([n] { n->stopAllActions(); }),
                                     Call::create([later] { ++*later; }));
         },
         false},
        {"stopped by tag inside a repeat",
         [](Node* n, int* later) {
             // The call stops the repeat that contains it, so neither the rest of this round nor
             // the two further rounds may run. The tag has to be set on the outer action, as that
             // is the one the manager holds.
             Action* a = Repeat::create(
                 Sequence::create(Call::create([n] { n->stopActionByTag(5); }), Call::create([later] { ++*later; })),
                 3);
             a->setTag(5);
             return a;
         },
         false},
    };
    for (const Case& c : cases) {
        int later = 0, childRan = 0;
        // The test holds its own reference because removal drops the parent's, and the node is
        // still asked for its action count after the frames.
        RefPtr<Node> n(add());
        // The child is given its action after n, so its turn comes later in the same step, at a
        // moment when n may already be gone from the scene.
        Node* child = add(n.get());
        n->runAction(c.make(n.get(), &later));
        // Steps after n: a removal with cleanup drops it before its turn.
        child->runAction(Call::create([&] { ++childRan; }));
        h.stepFrames(70);
        EXPECT_EQ(later, 0) << c.name;
        EXPECT_EQ(childRan, c.removesNode ? 0 : 1) << c.name;
        EXPECT_EQ(n->runningActionCount(), 0u) << c.name;
    }
}

// Stopping something whose turn is still to come in the current step must already cancel it, both
// for another target and for a later action of the same one.
TEST_F(Actions, StopsActAtOnceEvenForTargetsLaterInTheStep) {
    Node* a = add();
    Node* b = add();
    int bRan = 0, aSecond = 0;
    Action* tagged = Sequence::create(Delay::create(0), Call::create([&] { ++aSecond; }));
    tagged->setTag(9);
    a->runAction(Call::create([&] {
        b->stopAllActions();    // b steps after a in this step
        a->stopActionByTag(9);  // later in a's own list
    }));
    // Run after the stopping call on purpose: that places it later in a's list, so it is still
    // waiting when the tag is stopped.
    a->runAction(tagged);
    b->runAction(Call::create([&] { ++bRan; }));
    h.step();
    EXPECT_EQ(bRan, 0);
    EXPECT_EQ(aSecond, 0);
}

// Running the same action object again must begin it afresh with a single entry in the manager. An
// old entry left behind would step it twice a frame, giving 14 pixels in 7 frames instead of 7.
TEST_F(Actions, AnActionRunAgainStepsOnceAFrameFromItsStart) {
    struct Case {
        const char* name;
        int framesBefore;
        std::function<void(Node*, Action*)> restart;  // null: the node's own callback runs it again
    };
    const Case cases[] = {
        {"stopped and run again", 5,
         [](Node* n, Action* a) {
             n->stopAction(a);
             n->runAction(a);
         }},
        {"finished and run again later in the same step", 15, nullptr},
    };
    for (const Case& c : cases) {
        Node* n = add();
        n->runAction(RepeatForever::create(Delay::create(1)));  // keeps the node's list alive
        // The reference held here keeps the action alive when the manager lets go of it on a stop
        // or at its end, so the same object can be run again.
        RefPtr<Action> move(MoveBy::create(0.25f, {15, 0}));    // a pixel a frame
        n->runAction(move.get());
        if (!c.restart)
            n->runAction(
                Sequence::create(Delay::create(0.25f), Call::create([n, a = move.get()] { n->runAction(a); })));
        h.stepFrames(c.framesBefore);
        if (c.restart) c.restart(n, move.get());
        const float x0 = n->getPositionX();
        h.stepFrames(7);
        EXPECT_NEAR(n->getPositionX(), x0 + 7, 1e-3) << c.name;
        // The endless delay and the restarted move. In the second case the restarting chain has
        // already ended and no longer counts.
        EXPECT_EQ(n->runningActionCount(), 2u) << c.name;
        h.stepFrames(8);
        // All 15 pixels are covered anew from x0, which shows that no elapsed time was carried
        // over from the first run.
        EXPECT_NEAR(n->getPositionX(), x0 + 15, 1e-3) << c.name;
        EXPECT_EQ(n->runningActionCount(), 1u) << c.name;
    }
}

// The count and the tag lookup belong to one node: the child's five-second delay is not in the
// count of 2. Waiting for the first step or being held by a pause does not take an action out of
// either.
TEST_F(Actions, TagsAndCountsCoverQueuedAndPausedActionsButNotChildren) {
    Node* n = add();
    Node* child = add(n);
    child->runAction(Delay::create(5));
    Action* delay = Delay::create(0.5f);
    delay->setTag(3);
    n->runAction(delay);
    n->runAction(RepeatForever::create(Delay::create(1)));
    EXPECT_EQ(n->actionByTag(3), delay);  // before its first step
    EXPECT_EQ(n->runningActionCount(), 2u);
    EXPECT_EQ(delay->target(), n);
    ActionPauseSet paused = manager().pauseAllRunningActions();
    EXPECT_EQ(n->runningActionCount(), 2u);
    manager().resumeTargets(paused);
    // Thirty frames are the full half second of the tagged delay, so the pause and immediate
    // resume above must have cost it no frame.
    h.stepFrames(30);
    EXPECT_EQ(n->actionByTag(3), nullptr);  // done
    EXPECT_EQ(n->runningActionCount(), 1u);
    EXPECT_EQ(n->actionByTag(99), nullptr);
}

// A target takes its place when it gets its first action and loses it when its list runs empty.
// Here a leads the first step, drops out after its only action, and comes behind b when it
// returns.
TEST_F(Actions, TargetsStepInOrderOfTheirFirstActionAndRejoinAtTheEnd) {
    Node* a = add();
    Node* b = add();
    auto record = [this](const char* s) { return Call::create([this, s] { trace.push_back(s); }); };
    a->runAction(record("a"));
    b->runAction(RepeatForever::create(record("b")));
    b->runAction(record("b2"));
    h.step();
    a->runAction(RepeatForever::create(record("a")));  // a's list emptied: it goes last
    h.step();
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "b", "b2", "b", "a"}));
}

// Many targets leaving (stopped, or their last action done) and rejoining
// over many frames: each frame steps them in join order, and the actions that
// ended in a step die after it, in that same order.
TEST_F(Actions, TargetsKeepTheirOrderThroughManyLeavesAndRejoins) {
    // Reports its own destruction. The closure made below holds it through a shared pointer, so
    // copies of that closure share one guard, and its name is recorded once, when the last copy
    // goes.
    struct Guard {
        std::vector<std::string>* trace;
        std::string name;
        ~Guard() { trace->push_back("~" + name); }
    };
    constexpr int kNodes = 12;
    std::vector<Node*> nodes;
    for (int i = 0; i < kNodes; ++i) nodes.push_back(add());
    std::vector<int> order;  // the expected step order
    std::vector<bool> forever(kNodes, false);
    // A target that already has an action keeps its place; only one that is not in the list goes
    // to the end.
    auto joinAtEnd = [&order](int i) {
        if (std::find(order.begin(), order.end(), i) == order.end()) order.push_back(i);
    };
    // Records its name when stepped, and "~name" when it dies.
    auto record = [this](std::string name) {
        // The temporary Guard passed in here also records its name when it is destroyed, straight
        // away. Those early entries are the reason trace must be cleared just before the step.
        auto guard = std::make_shared<Guard>(Guard{&trace, std::move(name)});
        return Call::create([this, guard] { trace.push_back(guard->name); });
    };
    // A fixed start value gives the same joins and leaves on each run, so a failure at some frame
    // can be repeated. The arithmetic is unsigned, where wrapping round is well defined.
    uint32_t rng = 12345;
    auto draw = [&rng](uint32_t n) {
        rng = rng * 1664525u + 1013904223u;
        // Takes the higher bits, because the lowest bits of a generator of this kind repeat after
        // very few draws.
        return (rng >> 8) % n;
    };
    for (int frameIndex = 0; frameIndex < 80; ++frameIndex) {
        std::vector<RefPtr<Action>> shots(kNodes);
        // Kept from before the changes, because stopped repeats are expected to die in the order
        // their targets had, and a stopped target loses its place in order.
        const std::vector<int> before = order;
        std::vector<bool> stopped(kNodes, false);
        for (int i = 0; i < kNodes; ++i) {
            if (forever[i] && draw(6) == 0) {
                nodes[i]->stopAllActions();
                forever[i] = false;
                stopped[i] = true;
                // Erased at once, so a target that gets a new repeat in this same frame goes to
                // the end and does not keep its old place.
                std::erase(order, i);
            }
            if (!forever[i] && draw(3) == 0) {
                nodes[i]->runAction(RepeatForever::create(record(std::to_string(i))));
                forever[i] = true;
                joinAtEnd(i);
            }
            // A one-shot beside the target's repeat, or its only action.
            if (draw(4) == 0) shots[i] = record(std::to_string(i) + "'");
        }
        // Has to come before the one-shots are run and the trace is cleared: while the pool still
        // held references, no action would die in the step that ends it.
        ReleasePool::drain();  // the one-shots live on in the manager only
        for (int i = 0; i < kNodes; ++i) {
            if (!shots[i]) continue;
            // Run only after all the repeats were handed out, so a target with just a one-shot
            // joins behind those that joined with a repeat, and on a shared target the one-shot
            // steps after the repeat.
            nodes[i]->runAction(shots[i].get());
            joinAtEnd(i);
        }
        // The stopped repeats die as the step begins, the ended one-shots after it.
        std::vector<std::string> expected;
        for (int i : before)
            if (stopped[i]) expected.push_back("~" + std::to_string(i));
        std::vector<std::string> deaths;
        std::vector<int> next;
        for (int i : order) {
            if (forever[i]) {
                expected.push_back(std::to_string(i));
                next.push_back(i);
            }
            if (shots[i]) {
                expected.push_back(std::to_string(i) + "'");
                deaths.push_back("~" + std::to_string(i) + "'");
            }
        }
        expected.insert(expected.end(), deaths.begin(), deaths.end());
        // Drops the test's own references, so the manager is the last owner and an ended one-shot
        // is destroyed during the step being checked.
        shots.clear();
        trace.clear();
        h.step();
        ASSERT_EQ(trace, expected) << "frame " << frameIndex;
        order = next;  // a target whose only action was a one-shot has left
    }
}

// Time stands still for a node outside the scene: 40 frames pass without using up any of the half
// second. Once added, the move starts from the position the node has then, 100, and is at 115
// after half its time.
TEST_F(Actions, ActionsOfANodeThatIsNotRunningAreKeptButNotStepped) {
    RefPtr<Node> n(Node::create());
    n->runAction(MoveBy::create(0.5f, {30, 0}));
    EXPECT_EQ(n->runningActionCount(), 1u);
    h.stepFrames(40);
    EXPECT_FLOAT_EQ(n->getPositionX(), 0.f);
    n->setPosition({100, 0});
    scene->addChild(n.get());
    h.stepFrames(15);
    EXPECT_FLOAT_EQ(n->getPositionX(), 115.f);
    h.stepFrames(15);
    EXPECT_FLOAT_EQ(n->getPositionX(), 130.f);
}

class ActionPauses : public Actions {
protected:
    // A node moving right by 60 px/s.
    Node* mover() {
        Node* n = add();
        n->runAction(RepeatForever::create(MoveBy::create(1, {60, 0})));
        return n;
    }
};

TEST_F(ActionPauses, FreezeExactlyWhatRunsAndGainNoTime) {
    Node* running = mover();
    Node* detached = Node::create();
    // The node never gets a parent, so the test must hold it through the stepped frames and
    // release it at the end.
    detached->retain();
    detached->runAction(MoveBy::create(1, {60, 0}));
    h.step();  // both movers started
    ActionPauseSet set = manager().pauseAllRunningActions();
    EXPECT_EQ(set.size(), 1u);
    // The set lists only targets that the call itself froze. A node outside the scene was not
    // being stepped, and resuming the set must not touch it.
    EXPECT_TRUE(set.contains(running));
    EXPECT_FALSE(set.contains(detached));

    // The hold applies to what was running when it was taken, not to the node as a whole. A later
    // action on the same node therefore moves y while x stays at 1.
    running->runAction(MoveBy::create(1, {0, 60}));  // run after the hold: steps
    h.stepFrames(30);
    EXPECT_FLOAT_EQ(running->getPositionX(), 1.f);
    EXPECT_NEAR(running->getPositionY(), 30.f, 1e-3);
    manager().resumeTargets(set);
    h.stepFrames(30);
    // The thirty held frames are not made up for: x goes on from 1 to 31 and does not jump to 61.
    EXPECT_NEAR(running->getPositionX(), 31.f, 1e-3);
    detached->release();
}

// Holds may be nested, as when a second pause begins during a first one. The inner set must leave
// out what the outer one already froze, or giving it back would start those targets too early.
TEST_F(ActionPauses, ResumeTouchesOnlyItsOwnSetAndSkipsDeadTargets) {
    Node* first = mover();
    Node* doomed = mover();
    h.step();
    ActionPauseSet outer = manager().pauseAllRunningActions();
    Node* second = mover();
    h.step();
    ActionPauseSet inner = manager().pauseAllRunningActions();
    EXPECT_FALSE(inner.contains(first));
    EXPECT_TRUE(inner.contains(second));
    manager().resumeTargets(inner);  // an immediate pair: the outer hold stays
    h.stepFrames(6);
    EXPECT_FLOAT_EQ(first->getPositionX(), 1.f);
    EXPECT_NEAR(second->getPositionX(), 7.f, 1e-3);

    // The outer set still lists this node after it is gone, so resuming has to check each entry
    // and skip it rather than follow it.
    doomed->removeFromParent();
    h.step();
    manager().resumeTargets(outer);
    mover();  // may reuse the dead node's address
    h.stepFrames(6);
    EXPECT_NEAR(first->getPositionX(), 7.f, 1e-3);
}

// A set belongs to the one hold that made it. Although old names the same node as newer, giving it
// back a second time must do nothing, so matching by node alone is not enough.
TEST_F(ActionPauses, AStaleSetDoesNotUnfreezeANewerHold) {
    Node* n = mover();
    h.step();
    ActionPauseSet old = manager().pauseAllRunningActions();
    manager().resumeTargets(old);
    ActionPauseSet newer = manager().pauseAllRunningActions();
    manager().resumeTargets(old);
    h.stepFrames(3);
    EXPECT_FLOAT_EQ(n->getPositionX(), 1.f);
    manager().resumeTargets(newer);
    h.step();
    EXPECT_NEAR(n->getPositionX(), 2.f, 1e-4);
}

// Shows a percentage, as a progress bar does.
class Gauge : public Node, public HasPercentage {
public:
    static Gauge* create() { return createRef<Gauge>(); }
    void setPercentage(float p) override { value = p; }
    float getPercentage() const override { return value; }
    float value = 20.f;
};

TEST_F(Actions, ProgressToAnimatesThePercentageAndIgnoresOtherNodes) {
    Gauge* g = Gauge::create();
    scene->addChild(g);
    g->runAction(ProgressTo::create(1, 80));
    add()->runAction(ProgressTo::create(1, 80));  // a plain node: nothing happens
    h.stepFrames(30);
    // Starts from the gauge's 20, so halfway to 80 it shows 20 + 30 = 50.
    EXPECT_NEAR(g->value, 50.f, 1e-3);
    h.stepFrames(30);
    EXPECT_FLOAT_EQ(g->value, 80.f);
}

// Shows one frame at a time, as a sprite does.
class FrameShower : public Node, public AnimatedTarget {
public:
    static FrameShower* create() { return createRef<FrameShower>(); }
    Ref* displayedFrame() const override { return shown; }
    void displayFrame(Ref* frame) override { shown = frame; }
    Ref* shown = nullptr;
};

TEST_F(Actions, AnimateShowsFrameKDuringItsSlotAndMayRestoreTheOriginal) {
    std::vector<RefPtr<Ref>> frames;
    // Plain nodes serve as frames, since the animation only passes them on and the checks only
    // compare their addresses.
    for (int i = 0; i < 3; ++i) frames.emplace_back(Node::create());
    RefPtr<Ref> original(Node::create());
    struct Case {
        bool restore;
        Ref* last;
    };
    for (const Case& c : {Case{false, frames[2].get()}, Case{true, original.get()}}) {
        FrameShower* s = FrameShower::create();
        s->shown = original.get();
        scene->addChild(s);
        // Three frames of 0.1 s take 18 steps. Entry f of seen is taken after f + 1 steps, so the
        // change at 0.1 s, the sixth step, appears at index 5.
        s->runAction(Animate::create(frames, 0.1f, c.restore));
        std::vector<Ref*> seen;
        for (int f = 0; f < 18; ++f) {
            h.step();
            seen.push_back(s->shown);
        }
        EXPECT_EQ(seen[0], frames[0].get());
        EXPECT_EQ(seen[4], frames[0].get());   // 0.083 s
        EXPECT_EQ(seen[5], frames[1].get());   // 0.1 s: the second slot begins
        EXPECT_EQ(seen[11], frames[2].get());  // 0.2 s
        // At the end the last frame stays on show unless restoring was asked for, in which case
        // the frame that was there before the start comes back in that same step.
        EXPECT_EQ(seen[17], c.last);           // 0.3 s: done
    }
}

}  // namespace
}  // namespace engine
