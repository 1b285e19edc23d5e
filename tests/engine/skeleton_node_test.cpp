/*
 * Checks when a SkeletonNode reports the end of an animation, by stepping a scene frame by frame
 * and comparing a trace of listener calls. Each test sets animations on numbered tracks, advances
 * the frames with run, and reads which track ended, under which name and at which frame. Time
 * advances only while the node is in the scene and not held, and it is scaled by both the node and
 * the scheduler. Lengths come from a small skeleton file written in SetUp or from an override. One
 * test also compares a renewed node with a newly created one.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/actions/actions.h"
#include "engine/base/ref_ptr.h"
#include "engine/nodes/skeleton_node.h"
#include "engine/scene/event_dispatcher.h"
#include "engine/scene/event_listener.h"
#include "engine/scene/scheduler.h"
#include "fx_fixture.h"

namespace engine {
namespace {

class SkeletonNodeTest : public FxTest {
protected:
    // The base SetUp has to run first, since it prepares what writeAsset and the tests use.
    void SetUp() override {
        FxTest::SetUp();
        // 0.5 s = 30 frames, 0.25 s = 15 frames; "flash" and unknown names last 0.
        writeAsset("spine/fx.json", R"({"animations": {
            "half":    {"bones": {"b": {"rotate": [{"time": 0.1}, {"time": 0.5}]}}},
            "quarter": {"slots": {"s": {"color": [{"time": 0.25}]}}},
            "flash":   {"events": [{"name": "x"}]}}})");
    }

    // Without a parent the node is left outside any scene, and the caller must hold a reference if
    // it is to survive the frames that follow. The listener records "track:name@frame", so
    // "2:half@30" means that track 2 ended "half" in frame 30.
    SkeletonNode* make(Node* parent = nullptr) {
        auto* s = SkeletonNode::create("spine/fx.json", "spine/fx.atlas");
        if (parent) parent->addChild(s);
        s->setEndListener([this, s](int track, const std::string& name) {
            trace.push_back(std::to_string(track) + ":" + name + "@" + std::to_string(frames));
            (void)s;
        });
        return s;
    }
    void run(int n) {
        for (int i = 0; i < n; ++i) {
            // Counted before the step, so a listener called during the first step records frame 1
            // and not 0.
            ++frames;
            h.step();
        }
    }
    int frames = 0;
};

TEST_F(SkeletonNodeTest, EndFiresOnceAtTheDurationNeverInsideSetAnimationNorForLoops) {
    auto* s = make(scene);
    EXPECT_FLOAT_EQ(s->duration("half"), 0.5f);
    EXPECT_FLOAT_EQ(s->duration("flash"), 0.f);
    EXPECT_FLOAT_EQ(s->duration("nope"), 0.f);

    s->setAnimation(0, "flash", false);
    s->setAnimation(1, "nope", false);
    s->setAnimation(2, "half", false);
    s->setAnimation(3, "quarter", true);
    EXPECT_TRUE(trace.empty());  // not inside setAnimation, even at length 0
    // Entries of length 0 end in the first update after they are set, in track order. An unknown
    // name behaves like an animation of no length.
    run(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"0:flash@1", "1:nope@1"}));
    // This brings the total to 29 frames, one short of the 30 that "half" needs, so nothing new
    // may be recorded yet.
    run(28);
    EXPECT_EQ(trace.size(), 2u);
    run(1);
    ASSERT_EQ(trace.size(), 3u);
    EXPECT_EQ(trace[2], "2:half@30");
    run(120);  // ended entries stay quiet; the loop never ends
    EXPECT_EQ(trace.size(), 3u);
    EXPECT_EQ(s->currentAnimation(3), "quarter");
    // A looping track's time wraps at the animation's length: after 150 frames, or 2.5 s, it still
    // reads below 0.25.
    EXPECT_LT(s->trackTime(3), 0.25f);
}

TEST_F(SkeletonNodeTest, ReplacedClearedOrRemovedEntriesNeverEnd) {
    auto* replaced = make(scene);
    auto* cleared = make(scene);
    auto* removed = make(scene);
    auto* detached = make(scene);
    for (auto* s : {replaced, cleared, removed, detached}) s->setAnimation(0, "quarter", false);
    run(10);
    // Ten of the 15 frames of "quarter" have passed. The new entry needs 30 frames of its own, so
    // it ends at frame 10 + 30 = 40, and the replaced one never reports.
    replaced->setAnimation(0, "half", false);  // restarts the track from 0
    cleared->clearTrack(0);
    // Removal from the parent gives up the parent's reference; this one keeps the node alive so
    // that it can be added again later.
    RefPtr<SkeletonNode> keep(detached);
    removed->removeFromParent();
    detached->removeFromParent(false);
    run(29);
    EXPECT_TRUE(trace.empty());
    // By now 40 frames have run, well past frame 15, where the cleared, removed and detached nodes
    // would have ended had they kept counting.
    run(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"0:half@40"}));

    // A detached skeleton is suspended, not stopped: re-added it goes on
    // from where it was (10 of 15 frames played).
    trace.clear();
    scene->addChild(detached);
    run(4);
    EXPECT_TRUE(trace.empty());
    // Fifth frame after re-entry: 10 + 5 makes the full 15, and the frame counter stands at 40 + 5
    // = 45.
    run(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"0:quarter@45"}));
}

TEST_F(SkeletonNodeTest, TimeCountsOnlyWhileEnteredUnheldAndScaled) {
    // Created and started long before it enters: time counts from entry.
    auto* s = make();
    RefPtr<SkeletonNode> keep(s);
    s->setAnimation(0, "quarter", false);
    // More than three times the length of "quarter" passes, and none of it counts because the node
    // has no parent.
    run(50);
    EXPECT_TRUE(trace.empty());
    scene->addChild(s);
    s->setTimeScale(0.5f);  // 0.25 s of animation in 30 frames
    // At half speed these 20 frames play 10 of the 15 frames of animation, leaving 5.
    run(20);
    // The node's update must be among the targets paused at this minimum priority, otherwise the
    // 100 frames below would finish the track.
    SchedulerPauseSet held = scheduler().pauseAllTargetsWithMinPriority(-1);
    EXPECT_TRUE(held.contains(s));
    run(100);
    EXPECT_TRUE(trace.empty());
    scheduler().resumeTargets(held);
    // The two scales multiply: 0.5 on the node times 2 on the scheduler is normal speed, so the
    // remaining 5 frames of animation take 5 steps. The end falls at 50 + 20 + 100 + 5 = 175.
    scheduler().setTimeScale(2.f);  // the remaining 10 frames' worth in 5
    run(4);
    EXPECT_TRUE(trace.empty());
    run(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"0:quarter@175"}));

    // A time scale of 0 freezes the tracks.
    trace.clear();
    s->setTimeScale(0.f);
    // Even an entry of length 0 waits for an update in which time moves, so it does not end while
    // the scale is 0.
    s->setAnimation(0, "flash", false);
    run(10);
    EXPECT_TRUE(trace.empty());
}

TEST_F(SkeletonNodeTest, ListenerStartsTheNextTrackWhichEndsByItsOwnClock) {
    auto* s = make(scene);
    // Replaces the listener installed by make. It changes tracks while the node is still going
    // through them, which the update has to tolerate.
    s->setEndListener([&](int track, const std::string& name) {
        trace.push_back(std::to_string(track) + ":" + name + "@" + std::to_string(frames));
        if (track == 0) s->setAnimation(1, "quarter", false);
        if (track == 1 && name == "quarter") s->setAnimation(1, "half", true);
    });
    s->setAnimation(0, "flash", false);
    run(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"0:flash@1"}));
    // Track 1 was set during the update that handled track 0; its 15 frames
    // count from the next update.
    run(15);
    EXPECT_EQ(trace, (std::vector<std::string>{"0:flash@1", "1:quarter@16"}));
    // The second "quarter" handler put a looping "half" on track 1, so no further end is reported
    // however long it runs.
    run(200);
    EXPECT_EQ(trace.size(), 2u);
    EXPECT_EQ(s->currentAnimation(1), "half");
}

TEST_F(SkeletonNodeTest, TracksEndInAscendingOrderAndAListenerRemovingTheNodeStopsTheRest) {
    // Both ways of removal must stop the remaining tracks at once; they differ only in whether the
    // entry on track 2 is wiped or stays on the node.
    for (bool cleanup : {true, false}) {
        trace.clear();
        auto* s = make(scene);
        // Does not keep the node alive, so it can show that nothing else still holds the node
        // after the removal.
        WeakRef<SkeletonNode> weak(s);
        s->setEndListener([&, cleanup](int track, const std::string& name) {
            trace.push_back(std::to_string(track) + ":" + name);
            if (track == 1) {
                s->removeFromParent(cleanup);
                // Retained for the length of the call.
                trace.push_back(s->currentAnimation(2).empty() ? "gone" : "kept");
            }
        });
        // Set out of order on purpose: the trace must follow track numbers and not the order of
        // these calls.
        s->setAnimation(2, "flash", false);
        s->setAnimation(0, "flash", false);
        s->setAnimation(1, "flash", false);
        run(1);
        // Track 2 is absent in both cases. Without clean-up its entry is still there, yet the
        // removal alone keeps it from being reported.
        EXPECT_EQ(trace, (std::vector<std::string>{"0:flash", "1:flash", cleanup ? "gone" : "kept"}))
            << "cleanup " << cleanup;
        run(5);
        EXPECT_EQ(trace.size(), 3u);
        EXPECT_EQ(weak.get(), nullptr);  // released once the frame is over
    }
}

TEST_F(SkeletonNodeTest, RemovingItselfWithCleanupInTheListenerIsSafeAndFinal) {
    // The game's pattern: an effect that removes itself at its end.
    for (int i = 0; i < 3; ++i) {
        auto* s = SkeletonNode::create("spine/fx.json", "spine/fx.atlas", 2.f);
        EXPECT_FLOAT_EQ(s->getScale(), 2.f);
        s->setEndListener([s, this](int, const std::string& name) {
            trace.push_back(name);
            s->removeFromParent();
        });
        // Started before the node enters the scene. The first effect ends at frame 1 and the other
        // two at frame 15, so 15 steps see all of them out.
        s->setAnimation(0, i == 0 ? "flash" : "quarter", false);
        scene->addChild(s, 2, 10);
    }
    run(15);
    EXPECT_EQ(trace, (std::vector<std::string>{"flash", "quarter", "quarter"}));
    // All three shared tag 10, so finding none proves that every one of them left the scene.
    EXPECT_EQ(scene->getChildByTag(10), nullptr);
}

// A node that played, with every property changed and still holding what it
// ran (detached without clean-up), made new: it reads and behaves as a node
// just made from the same files.
TEST_F(SkeletonNodeTest, ARenewedNodeIsWhatANewOneIs) {
    // Held here because the node is taken out of the scene and used again afterwards.
    RefPtr<SkeletonNode> used(SkeletonNode::create("spine/fx.json", "spine/fx.atlas", 2));
    scene->addChild(used.get(), 4, 10);
    used->setPosition({30, 40});
    used->setRotation(45);
    used->setScale(3, 5);
    used->setAnchorPoint({0.5f, 0.5f});
    used->setAnchorIgnored(true);
    used->setContentSize({8, 9});
    used->setVisible(false);
    used->setCascadeOpacity(true);
    used->setCascadeColor(true);
    used->setOpacity(100);
    used->setColor(Color3B::RED);
    int data = 0;
    used->setUserData(&data);
    used->setTimeScale(0.5f);
    used->addChild(Node::create());
    used->runAction(RepeatForever::create(Delay::create(1)));
    used->schedule([this](float) { trace.push_back("timer"); }, "timer");
    director().dispatcher().addListener(TouchListener::create(), used.get());
    director().dispatcher().pauseListeners(used.get(), false);
    used->setAnimation(0, "half", true);
    used->setAnimation(1, "quarter", false);
    used->setEndListener([this](int, const std::string& name) { trace.push_back("old " + name); });
    run(3);
    // Refusal must leave the node untouched, and the tag checked next is still the 10 it was added
    // with.
    EXPECT_FALSE(used->renew(1));  // still in the scene: unchanged
    EXPECT_EQ(used->getTag(), 10);
    // Without clean-up the action, the timer, the touch listener and both tracks stay attached, so
    // renew itself has to drop them.
    used->removeFromParent(false);

    SkeletonNode* fresh = SkeletonNode::create("spine/fx.json", "spine/fx.atlas", 1.5f);
    ASSERT_TRUE(used->renew(1.5f));
    // The same expectations run on both nodes. A wrong idea of a default then fails under "fresh",
    // while something left over from the old play fails only under "renewed".
    for (SkeletonNode* s : {fresh, used.get()}) {
        SCOPED_TRACE(s == fresh ? "fresh" : "renewed");
        EXPECT_EQ(s->getPosition(), Vec2(0, 0));
        EXPECT_EQ(s->getRotation(), 0.f);
        // The scale given to renew sets both axes and replaces the uneven 3 and 5 from before.
        EXPECT_EQ(s->getScaleX(), 1.5f);
        EXPECT_EQ(s->getScaleY(), 1.5f);
        EXPECT_EQ(s->getAnchorPoint(), Vec2(0, 0));
        EXPECT_FALSE(s->isAnchorIgnored());
        EXPECT_EQ(s->getContentSize(), Size(0, 0));
        EXPECT_TRUE(s->isVisible());
        EXPECT_FALSE(s->isCascadeOpacity());
        EXPECT_FALSE(s->isCascadeColor());
        EXPECT_EQ(s->getOpacity(), 255);
        EXPECT_EQ(s->displayedOpacity(), 255);
        EXPECT_EQ(s->getColor(), Color3B::WHITE);
        EXPECT_EQ(s->displayedColor(), Color3B::WHITE);
        EXPECT_EQ(s->getTag(), -1);
        EXPECT_EQ(s->getLocalZOrder(), 0);
        EXPECT_EQ(s->getUserData(), nullptr);
        EXPECT_EQ(s->getTimeScale(), 1.f);
        EXPECT_EQ(s->getChildrenCount(), 0u);
        EXPECT_EQ(s->runningActionCount(), 0u);
        EXPECT_FALSE(s->isScheduled("timer"));
        EXPECT_TRUE(director().dispatcher().listenersOf(s).empty());
        EXPECT_FALSE(EventDispatcher::isPaused(s));
        EXPECT_EQ(s->currentAnimation(0), "");
        EXPECT_EQ(s->currentAnimation(1), "");
        EXPECT_EQ(s->jsonFile(), "spine/fx.json");
        EXPECT_EQ(s->atlasFile(), "spine/fx.atlas");
    }

    // Played side by side, both end in the same frame, the renewed one after
    // the new one (its update was scheduled again, after the new node's);
    // nothing of the old play comes back.
    trace.clear();
    frames = 0;
    for (SkeletonNode* s : {fresh, used.get()}) {
        const std::string who = s == fresh ? "fresh " : "renewed ";
        s->setEndListener([this, who](int track, const std::string& name) {
            trace.push_back(who + std::to_string(track) + ":" + name + "@" + std::to_string(frames));
        });
        s->setAnimation(0, "quarter", false);
    }
    // Added to the scene first, yet expected second in the trace: the order of updates does not
    // follow the order of children here.
    scene->addChild(used.get(), 2, 10);
    scene->addChild(fresh, 2, 10);
    run(15);
    EXPECT_EQ(trace, (std::vector<std::string>{"fresh 0:quarter@15", "renewed 0:quarter@15"}));
}

TEST_F(SkeletonNodeTest, MissingFileAndOverridesSetTheLength) {
    SkeletonNode::setDurationOverride("spine/absent.json", "play", 0.1f);  // 6 frames
    auto* s = SkeletonNode::create("spine/absent.json", "spine/absent.atlas");
    scene->addChild(s);
    s->setEndListener([&](int, const std::string& name) { trace.push_back(name + "@" + std::to_string(frames)); });
    // The override covers "play" alone; any other name of the absent file still has length 0.
    EXPECT_FLOAT_EQ(s->duration("die"), 0.f);
    s->setAnimation(0, "play", false);
    s->setAnimation(1, "die", false);
    run(6);
    // "die" ends first although it was set second and sits on the higher track, because its length
    // of 0 runs out in frame 1.
    EXPECT_EQ(trace, (std::vector<std::string>{"die@1", "play@6"}));
}

}  // namespace
}  // namespace engine
