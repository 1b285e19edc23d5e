/*
 * Runs the director frame by frame through a headless harness and compares the order of events
 * with an expected trace. Within a frame, handed-over work and input come first, then actions and
 * updates, then the scene change, and last the release pool is drained. Scene requests therefore
 * wait for the scene step, and a fade of 0.2 s spans twelve frames of 1/60 s after the one that
 * starts it. Scenes, listeners and handlers append to the fixture's shared trace, so the tests
 * clear it wherever earlier events would blur the comparison.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/actions/action_basic.h"
#include "engine/actions/action_composite.h"
#include "engine/base/release_pool.h"
#include "engine/headless/harness.h"
#include "engine/headless/log_capture.h"
#include "engine/scene/engine_thread.h"
#include "engine/scene/event_dispatcher.h"
#include "engine/scene/event_listener.h"
#include "engine/scene/layer.h"
#include "kernel_fixture.h"

namespace engine {
namespace {

using TracedScene = Traced<Scene>;

class DirectorTest : public ::testing::Test {
protected:
    static Director& director() { return Director::instance(); }
    TracedScene* scene(const std::string& name) { return TracedScene::create(name, &trace); }
    // Steps one frame and returns what it traced.
    std::vector<std::string> stepTrace() {
        // Clearing first drops whatever was traced since the last step, such as events from setup
        // calls, so the result covers this frame alone.
        trace.clear();
        h.step();
        return trace;
    }
    std::vector<std::string> trace;  // outlives the harness, which releases traced scenes
    testing::Harness h;
};

using Trace = std::vector<std::string>;

TEST_F(DirectorTest, TheFrameRunsInputUpdatesSceneChangeAndDrainInOrder) {
    TracedScene* first = scene("first");
    director().runFirstScene(first);
    h.step();
    Node* n = Node::create();
    first->addChild(n);
    auto* l = TouchListener::create();
    // The comma expression traces and then returns false, so the touch is seen but not claimed.
    l->began = [&](Touch*, Event*) { return trace.push_back("input"), false; };
    director().dispatcher().addListener(l, n);
    int handler = director().addInputHandler([&] { trace.push_back("handler"); });
    director().scheduler().scheduleUpdate(n, 0, [&](float) {
        trace.push_back("update");
        // Requested in the update step, the change still happens in this same frame, because the
        // scene step comes after the updates.
        director().replaceScene(scene("second"));
        // Its destructor marks the moment the release pool is drained. Autoreleased during the
        // update, it lives through the whole scene change and goes last.
        struct Mortal : Ref {
            std::vector<std::string>* t;
            ~Mortal() override { t->push_back("drained"); }
        };
        auto* m = new Mortal();
        m->t = &trace;
        m->autorelease();
    });
    n->runAction(Call::create([&] { trace.push_back("action"); }));
    h.touchDown(1, 1);
    EXPECT_EQ(stepTrace(), (Trace{"input", "handler", "action", "update", "first.exitStart", "first.exit",
                                  "first.cleanup", "first.dtor", "second.enter", "second.enterEnd", "drained"}));
    // The handler captures this test's trace by reference, and the director is a shared instance,
    // so the handler has to go before the fixture does.
    director().removeInputHandler(handler);
}

// Work from another thread waits for the engine's thread and runs there first
// in its next frame, in the order it came; on the engine's thread it runs at once.
TEST_F(DirectorTest, WorkHandedOverFromAnotherThreadRunsFirstInTheNextFrame) {
    h.step();  // this thread runs the frames
    const std::thread::id engine = std::this_thread::get_id();
    std::vector<std::thread::id> ranOn;
    int handler = director().addInputHandler([&] { trace.push_back("handler"); });
    // Joining before the step ensures that both pieces are already waiting, and that this thread
    // reads the trace only after the other has finished with it.
    std::thread([&] {
        EXPECT_FALSE(EngineThread::isCurrent());
        for (const char* work : {"first", "second"})
            EngineThread::run([&, work] {
                // The name is captured by value because the work runs after the loop, and the
                // thread that made it, have ended.
                trace.push_back(work);
                ranOn.push_back(std::this_thread::get_id());
            });
    }).join();
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(stepTrace(), (Trace{"first", "second", "handler"}));
    EXPECT_EQ(ranOn, (std::vector<std::thread::id>{engine, engine}));
    director().removeInputHandler(handler);

    trace.clear();
    EngineThread::run([&] { trace.push_back("at once"); });
    EXPECT_EQ(trace, (Trace{"at once"}));
    // A fresh start drops what is still waiting.
    std::thread([&] { EngineThread::run([&] { trace.push_back("dropped"); }); }).join();
    // The earlier handler is already removed and no scene was started, so an empty trace in the
    // next frame shows that the waiting work was discarded.
    director().reset();
    EXPECT_EQ(stepTrace(), (Trace{}));
}

// What waits for the engine's thread is bounded by count and by bytes: work
// past either bound is dropped, and the next frame logs how much was.
TEST_F(DirectorTest, WorkHandedOverIsBoundedByCountAndBytes) {
    h.step();  // this thread runs the frames
    // Two halves fill the byte bound exactly, which lets the second round show that reaching the
    // bound is allowed and one byte more is not.
    const size_t half = EngineThread::kHandOverBytesMax / 2;
    // The first round hands over 67 pieces of one byte: 64 run and 3 are dropped. In the second,
    // 131072 + 131072 bytes fit, then the pieces of 1 and 262144 bytes are dropped, which makes
    // 262145. The third sends a single piece as large as the whole bound, which still fits.
    struct Round {
        std::vector<size_t> bytes;  // of each piece of work handed over
        size_t ran;
        std::string logged;
    } rounds[] = {
        {std::vector<size_t>(EngineThread::kHandOverMax + 3, 1), EngineThread::kHandOverMax,
         "EngineThread: calls from other threads dropped: 3 (3 bytes); at most 64 calls and 262144 bytes wait for "
         "a frame"},
        {{half, half, 1, EngineThread::kHandOverBytesMax},
         2,
         "EngineThread: calls from other threads dropped: 2 (262145 bytes); at most 64 calls and 262144 bytes wait "
         "for a frame"},
        {{EngineThread::kHandOverBytesMax}, 1, ""},  // the next frame has room again
    };
    for (const Round& round : rounds) {
        size_t ran = 0;
        std::thread([&] {
            for (size_t bytes : round.bytes) EngineThread::run([&] { ++ran; }, bytes);
        }).join();
        // Capture begins after the hand-over and before the step, since the frame that runs the
        // work is also the one that reports the drops.
        testing::LogCapture log;
        h.step();
        EXPECT_EQ(ran, round.ran) << round.logged;
        if (round.logged.empty()) EXPECT_FALSE(log.contains("EngineThread"));
        else EXPECT_EQ(log.count(round.logged), 1u);
    }
}

TEST_F(DirectorTest, InputHandlersChangedDuringTheInputStep) {
    director().runFirstScene(scene("first"));
    h.step();
    std::vector<int> ids;
    // The ids are captured by reference, so the handler sees those added after it; ids[1] does not
    // exist yet when the lambda is made, only when it runs.
    ids.push_back(director().addInputHandler([&] {
        trace.push_back("first");
        // The lines after this still use the captures, so a handler that removes itself must stay
        // alive until it returns.
        director().removeInputHandler(ids[0]);                                         // itself
        director().removeInputHandler(ids[1]);                                         // a later one: runs no more
        ids.push_back(director().addInputHandler([&] { trace.push_back("added"); }));  // from the next frame
    }));
    ids.push_back(director().addInputHandler([&] { trace.push_back("removed"); }));
    ids.push_back(director().addInputHandler([&] { trace.push_back("last"); }));
    // A null handler is not registered, and the caller gets 0 instead of an id.
    EXPECT_EQ(director().addInputHandler(nullptr), 0);
    EXPECT_EQ(stepTrace(), (Trace{"first", "last"}));
    EXPECT_EQ(stepTrace(), (Trace{"last", "added"}));
    // The list still holds the two ids removed during the first frame, so removing an id a second
    // time has to be harmless.
    for (int id : ids) director().removeInputHandler(id);
}

TEST_F(DirectorTest, FrameTimesComeFromTheClockWithinLimits) {
    Scene* s = Scene::create();
    Node* n = Node::create();
    s->addChild(n);
    std::vector<float> dts;
    director().scheduler().scheduleUpdate(n, 0, [&](float dt) { dts.push_back(dt); });
    director().runFirstScene(s);
    h.step(0.05f);  // the first frame; the scene enters at its end
    struct Case {
        float dt;
        float expected;
    };
    // Ordinary times pass unchanged, zero included. 0.2 is still accepted, but 0.25 is taken as a
    // stall and replaced by one nominal frame of 1/60, not cut down to the limit.
    const Case cases[] = {{0.05f, 0.05f}, {0.2f, 0.2f}, {0.25f, 1.f / 60}, {0.001f, 0.001f}, {0.f, 0.f}};
    for (const Case& c : cases) {
        dts.clear();
        h.step(c.dt);
        ASSERT_EQ(dts.size(), 1u);
        EXPECT_NEAR(dts[0], c.expected, 1e-6) << c.dt;
    }
    director().stopLoop();
    // The loop is stopped, so this step reaches no update, and its 0.05 s must not be added to the
    // next frame.
    h.step(0.05f);
    director().startLoop();
    dts.clear();
    h.step(0.1f);  // the first frame after a restart
    ASSERT_EQ(dts.size(), 1u);
    // A step of 0.1 is within the accepted range, so the 1/60 here comes from the restart and not
    // from the limit on long frames.
    EXPECT_FLOAT_EQ(dts[0], 1.f / 60);
}

TEST_F(DirectorTest, TheFirstSceneEntersAtTheSceneStepWithoutTransition) {
    TracedScene* first = scene("first");
    director().runFirstScene(first);
    // The call only records a request; there is no running scene until the scene step of the next
    // frame.
    EXPECT_EQ(director().runningScene(), nullptr);
    int updates = 0;
    director().scheduler().scheduleUpdate(first, 0, [&](float) { ++updates; });
    EXPECT_EQ(stepTrace(), (Trace{"first.enter", "first.enterEnd"}));
    EXPECT_EQ(updates, 0);  // it entered after the updates of its first frame
    EXPECT_EQ(director().runningScene(), first);
}

TEST_F(DirectorTest, TheLastRequestWinsAndTheDroppedSceneNeverEnters) {
    director().runFirstScene(scene("first"));
    h.step();
    // The transition belongs to its request: once the plain request replaces this one, no fade
    // takes place. The dropped scene is released when the pool drains, which puts its destructor
    // after the kept scene's entry.
    director().replaceScene(scene("dropped"), Transition::fade(0.2f));
    director().replaceScene(scene("kept"));
    EXPECT_EQ(stepTrace(), (Trace{"first.exitStart", "first.exit", "first.cleanup", "first.dtor", "kept.enter",
                                  "kept.enterEnd", "dropped.dtor"}));
}

TEST_F(DirectorTest, AFadeKeepsBothScenesAliveForItsTime) {
    TracedScene* out = scene("out");
    director().runFirstScene(out);
    h.step();
    int outUpdates = 0, inUpdates = 0;
    director().scheduler().scheduleUpdate(out, 0, [&](float) { ++outUpdates; });
    TracedScene* in = scene("in");
    director().scheduler().scheduleUpdate(in, 0, [&](float) { ++inUpdates; });
    director().replaceScene(in, Transition::fade(0.2f));

    // Starting the fade runs only the first half of each hand-over: the old scene begins its exit
    // and the new one enters. The exit itself and the enterEnd call wait for the fade to finish.
    EXPECT_EQ(stepTrace(), (Trace{"out.exitStart", "in.enter"}));
    EXPECT_TRUE(director().inTransition());
    EXPECT_EQ(director().runningScene(), in);
    EXPECT_EQ(director().outgoingScene(), out);

    // A child added to the incoming scene while it fades in waits for the end.
    auto* child = TracedScene::create("child", &trace);  // any node that traces
    trace.clear();
    // The incoming scene is already running, so the child enters at once, but its enterEnd has to
    // follow that of its parent.
    in->addChild(child);
    EXPECT_EQ(trace, (Trace{"child.enter"}));

    for (int f = 1; f < 12; ++f) EXPECT_EQ(stepTrace(), Trace{}) << f;
    // The outgoing scene also updated in the frame that started the fade, because updates precede
    // the scene step: 1 + 11 = 12. The incoming scene entered after those updates and so has 11.
    EXPECT_EQ(outUpdates, 12);  // both live and update during the fade
    EXPECT_EQ(inUpdates, 11);
    // The old scene is destroyed before the new one is told that its entry is complete, so the
    // pointer to it must not be used from here on.
    EXPECT_EQ(stepTrace(), (Trace{"out.exit", "out.cleanup", "out.dtor", "in.enterEnd", "child.enterEnd"}));
    EXPECT_FALSE(director().inTransition());
    EXPECT_EQ(director().outgoingScene(), nullptr);
}

// A node with a touch listener that claims and traces as "name:phase".
Node* claimer(const std::string& name, std::vector<std::string>* trace) {
    Node* n = Node::create();
    auto* l = TouchListener::create();
    // Returning true claims the touch, which is what brings its later moves and its end to this
    // listener. Capturing by value copies the name and the trace pointer, as the listener outlives
    // this call; the trace itself has to outlive the node.
    l->began = [=](Touch*, Event*) { return trace->push_back(name + ":began"), true; };
    l->moved = [=](Touch*, Event*) { trace->push_back(name + ":moved"); };
    l->ended = [=](Touch*, Event*) { trace->push_back(name + ":ended"); };
    auto* k = KeyboardListener::create();
    k->released = [=](KeyCode, Event*) { trace->push_back(name + ":key"); };
    Director::instance().dispatcher().addListener(l, n);
    Director::instance().dispatcher().addListener(k, n);
    return n;
}

TEST_F(DirectorTest, AStartingFadeDropsTheClaimedTouch) {
    Scene* first = Scene::create();
    RefPtr<Node> keeper(claimer("keeper", &trace));
    first->addChild(keeper.get());
    director().runFirstScene(first);
    h.step();
    // The touch and the scene request wait for the same frame. Input runs before the scene step,
    // so the node claims the touch first and the fade then takes the claim away.
    h.touchDown(1, 1);
    Scene* second = Scene::create();
    director().replaceScene(second, Transition::fade(0.2f));
    h.step();  // claimed, then the fade starts
    // Removing without cleanup keeps the listeners. The node could therefore still receive the
    // move and the end, and their absence from the trace shows that the claim was dropped, not
    // that the listener was gone.
    keeper->removeFromParent(false);
    second->addChild(keeper.get());  // the claimer lives on in the new scene
    h.stepFrames(12);
    ASSERT_FALSE(director().inTransition());
    h.touchMove(2, 2);
    h.touchUp(2, 2);
    h.step();
    EXPECT_EQ(trace, (Trace{"keeper:began"}));
}

TEST_F(DirectorTest, EventsDuringAFadeAreDiscarded) {
    director().runFirstScene(Scene::create());
    h.step();
    Scene* second = Scene::create();
    second->addChild(claimer("incoming", &trace));
    director().replaceScene(second, Transition::fade(0.2f));
    h.step();
    h.touchDown(1, 1);
    h.keyPress(KeyCode::BACK);
    // After eleven of the twelve frames the fade is still on, so the touch and the key both
    // reached the input step while events were being discarded.
    h.stepFrames(11);
    ASSERT_TRUE(director().inTransition());
    h.step();           // the fade ends at this frame's scene step, after its input
    h.touchMove(2, 2);  // the touch began during the fade: nobody claimed it
    h.touchUp(2, 2);
    h.step();
    EXPECT_EQ(trace, Trace{});
    // A fresh touch and key after the fade show that the listeners work, so the silence before
    // came from the fade.
    h.touchDown(3, 3);
    h.keyPress(KeyCode::BACK);
    h.step();
    EXPECT_EQ(trace, (Trace{"incoming:began", "incoming:key"}));
}

TEST_F(DirectorTest, AReplacementDuringAFadeWaitsForItsEndAndTheLastWins) {
    director().runFirstScene(scene("first"));
    h.step();
    director().replaceScene(scene("second"), Transition::fade(0.2f));
    h.step();
    // Five frames here and six below make eleven, one short of the fade's end, so both requests
    // have to wait.
    h.stepFrames(5);
    director().replaceScene(scene("dropped"), Transition::fade(0.2f));
    director().replaceScene(scene("third"), Transition::fade(0.2f));
    trace.clear();
    h.stepFrames(6);
    EXPECT_EQ(trace, (Trace{"dropped.dtor"}));  // released at the drain, never entered
    // The one child is the camera that a scene starts with: the waiting request has added nothing
    // to the running scene.
    EXPECT_EQ(director().runningScene()->getChildrenCount(), 1u);
    trace.clear();
    h.step();  // 0.2 s since the first fade began
    // The end of the first fade and the start of the next share one scene step. The second scene
    // is told that it has fully entered before it begins to exit, so its calls stay paired.
    EXPECT_EQ(trace, (Trace{"first.exit", "first.cleanup", "first.dtor", "second.enterEnd", "second.exitStart",
                            "third.enter"}));
    EXPECT_TRUE(director().inTransition());
    trace.clear();
    h.stepFrames(12);
    EXPECT_EQ(trace, (Trace{"second.exit", "second.cleanup", "second.dtor", "third.enterEnd"}));
}

TEST_F(DirectorTest, EndLetsTheFrameFinishThenTheSceneExits) {
    director().runFirstScene(scene("only"));
    h.step();
    Node* n = Node::create();
    director().runningScene()->addChild(n);
    int updates = 0;
    director().scheduler().scheduleUpdate(n, 0, [&](float) {
        // Ending from inside an update does not cut the frame short. The update finishes, and the
        // scene exits and is destroyed after it.
        ++updates;
        director().end();
        trace.push_back("update");
    });
    // A delay of zero takes no frame of its own, so the call runs in the first step, ahead of the
    // updates.
    n->runAction(Sequence::create(Delay::create(0), Call::create([&] { trace.push_back("action"); })));
    trace.clear();
    h.step();
    EXPECT_EQ(trace, (Trace{"action", "update", "only.exit", "only.cleanup", "only.dtor"}));
    EXPECT_TRUE(h.isEnded());
    EXPECT_EQ(director().runningScene(), nullptr);
    h.stepFrames(3);
    // The harness can still be stepped after the end, but no further frame runs, so the count
    // stays at one.
    EXPECT_EQ(updates, 1);
}

TEST_F(DirectorTest, AStoppedLoopRunsNoFramesAndDropsInput) {
    Scene* s = Scene::create();
    director().runFirstScene(s);
    h.step();
    Node* n = Node::create();
    s->addChild(n);
    auto* l = TouchListener::create();
    l->began = [&](Touch*, Event*) { return trace.push_back("began"), true; };
    l->ended = [&](Touch*, Event*) { trace.push_back("ended"); };
    director().dispatcher().addListener(l, n);
    int updates = 0;
    director().scheduler().scheduleUpdate(n, 0, [&](float) { ++updates; });

    h.touchDown(1, 1);
    h.step();
    director().stopLoop();  // the finger's end never arrives
    h.touchUp(1, 1);
    h.stepFrames(5);
    EXPECT_EQ(updates, 1);
    director().startLoop();
    // The first touch was claimed and never ended, yet that old claim must not block a new one.
    // The press and release are both delivered in the single frame that follows.
    h.touchDown(2, 2);  // a new touch is taken
    h.touchUp(2, 2);
    h.step();
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(trace, (Trace{"began", "began", "ended"}));
}

// The empty subclass gives the scene log a game class to name, as does the scene subclass below.
class GameLayer : public Layer {
public:
    static GameLayer* create() { return createRef<GameLayer>(); }
};

class TitleScene : public Scene {
public:
    static TitleScene* create() { return createRef<TitleScene>(); }
};

TEST_F(DirectorTest, ScenesCarryTheCameraFirstAndAreLoggedByTheGamesClass) {
    testing::LogCapture log;
    Scene* plain = Scene::create();
    plain->addChild(GameLayer::create(), 0, 1);
    ASSERT_EQ(plain->getChildrenCount(), 2u);
    EXPECT_EQ(plain->getChildren()[0], plain->camera());
    EXPECT_EQ(plain->camera()->getTag(), -1);
    EXPECT_EQ(plain->getChildByTag(1), plain->getChildren()[1]);
    plain->addChild(Node::create(), -1000);
    EXPECT_EQ(plain->getChildren()[0], plain->camera());  // the lowest z of all
    // The children are now the camera, the plain node at z -1000 and the layer. The logged name is
    // GameLayer, so the camera and the plain node are passed over although they come first.
    director().runFirstScene(plain);
    h.step();
    director().replaceScene(TitleScene::create());
    h.step();
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"scene: GameLayer", "scene: TitleScene"}));
}

TEST_F(DirectorTest, APlainSceneWithNothingInItIsLoggedAsScene) {
    testing::LogCapture log;
    director().runFirstScene(Scene::create());
    h.step();
    // With just the camera inside there is no game class to name, so the scene's own class is
    // logged.
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"scene: Scene"}));
}

}  // namespace
}  // namespace engine
