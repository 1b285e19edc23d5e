/*
 * Checks how the engine launches, pauses and ends an application, and how its design area is
 * fitted to the screen. Several tests build a Harness from withApp(), whose factory makes a
 * TestApp, and then launch it and step frames by hand; the app counts its callbacks and the tests
 * read the counters through app(). The last two tests also hand apps of their own to
 * runHeadless(), which launches the app, runs the frames itself and returns 0 or 1. The tests
 * share one Director, so what a run leaves there matters to the next.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/headless/harness.h"
#include "engine/headless/headless_loop.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/application.h"
#include "engine/scene/director.h"
#include "engine/scene/event_listener.h"
#include "engine/scene/gl_view.h"
#include "engine/scene/layer.h"

namespace engine {
namespace {

// An application as the game writes one: creates the view on launch.
class TestApp : public Application {
public:
    GLContextAttrs contextAttributes() override {
        ++attributeReads;
        return {8, 8, 8, 8, 24, 8};
    }
    bool onLaunch() override {
        ++launches;
        viewBeforeLaunch = Director::instance().view();
        Director& d = Director::instance();
        // A view that is already set is kept, so creating one here never replaces it.
        if (!d.view()) d.setView(GLView::create("pellastra"));
        d.view()->setDesignSize(720, 1280, Fit::Exact);
        d.runFirstScene(Scene::create());
        return true;
    }
    void onBackground() override {
        ++backgrounds;
        Director::instance().stopLoop();
    }
    void onForeground() override {
        ++foregrounds;
        Director::instance().startLoop();
    }
    int attributeReads = 0, launches = 0, backgrounds = 0, foregrounds = 0;
    // Starts as a non-null marker that is never dereferenced: reading nullptr later proves that
    // onLaunch() ran and found no view.
    GLView* viewBeforeLaunch = reinterpret_cast<GLView*>(1);
};

testing::HarnessOptions withApp(Size frame = {720, 1280}) {
    testing::HarnessOptions o;
    o.frameSize = frame;
    o.makeApplication = [] { return std::make_unique<TestApp>(); };
    return o;
}

// The cast is unchecked, so call this only while the current application is a TestApp, as it is
// under a harness built from withApp().
TestApp& app() { return *static_cast<TestApp*>(Application::instance()); }

TEST(Application, LaunchesOnceAndCreatesTheViewItself) {
    testing::Harness h(withApp());
    EXPECT_EQ(Director::instance().view(), nullptr);
    ASSERT_TRUE(h.launch());
    EXPECT_EQ(app().attributeReads, 1);
    EXPECT_EQ(app().launches, 1);
    EXPECT_EQ(app().viewBeforeLaunch, nullptr);
    ASSERT_NE(Director::instance().view(), nullptr);
    EXPECT_EQ(Director::instance().view()->name(), "pellastra");
    EXPECT_TRUE(app().launch());  // the surface came back: no second launch
    EXPECT_EQ(app().launches, 1);
    h.step();
    EXPECT_NE(h.runningScene(), nullptr);
}

TEST(Application, TheHarnessSetsUpAFreshWritableFolderAndRemovesIt) {
    // Declared outside the block so that the path can still be checked once the harness is
    // destroyed.
    std::string folder;
    {
        testing::Harness h(withApp());
        folder = h.writablePath();
        EXPECT_EQ(FileUtils::writablePath(), folder);
        EXPECT_EQ(folder.back(), '/');
        EXPECT_TRUE(FileUtils::writeString(folder + "probe", "x"));
    }
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST(Application, BackgroundStopsFramesAndForegroundRestartsThem) {
    testing::Harness h(withApp());
    h.launch();
    // This frame runs before the update is scheduled, so it is not counted below.
    h.step();
    int updates = 0;
    Node* n = Node::create();
    h.runningScene()->addChild(n);
    Director::instance().scheduler().scheduleUpdate(n, 0, [&](float) { ++updates; });
    h.enterBackground();
    h.stepFrames(3);
    EXPECT_EQ(updates, 0);
    h.enterForeground();
    // Exactly three updates are expected: the three frames stepped in the background are not made
    // up for.
    h.stepFrames(3);
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(app().backgrounds, 1);
    EXPECT_EQ(app().foregrounds, 1);
}

TEST(Application, ExactFitStretchesTheDesignAreaAndMapsTouchesBack) {
    struct Case {
        Size frame;
        Vec2 framePoint;
        Vec2 designPoint;
    };
    // Frame points count y down from the top, design points count it up from the bottom. For the
    // 600x800 frame the scales are 600/720 and 800/1280 = 0.625, so (150, 200) maps to x = 150 *
    // 720/600 = 180 and y = 1280 - 200/0.625 = 960.
    const Case cases[] = {
        {{720, 1280}, {360, 1280}, {360, 0}},
        {{1080, 1920}, {540, 960}, {360, 640}},
        {{1080, 2400}, {1080, 0}, {720, 1280}},  // taller screen: no borders
        {{600, 800}, {150, 200}, {180, 960}},
    };
    for (const Case& c : cases) {
        testing::Harness h(withApp(c.frame));
        h.launch();
        h.step();
        GLView* view = Director::instance().view();
        EXPECT_EQ(view->frameSize(), c.frame);
        EXPECT_FLOAT_EQ(view->scaleX(), c.frame.width / 720);
        EXPECT_FLOAT_EQ(view->scaleY(), c.frame.height / 1280);
        EXPECT_EQ(Director::instance().visibleSize(), (Size{720, 1280}));
        EXPECT_EQ(Director::instance().visibleOrigin(), Vec2::ZERO);

        // Lies outside the design area, so a touch that never arrives cannot match an expected
        // point.
        Vec2 seen{-1, -1};
        Node* n = Node::create();
        h.runningScene()->addChild(n);
        auto* l = TouchListener::create();
        // The comma operator stores the location first and then makes true the return value.
        l->began = [&](Touch* t, Event*) { return seen = t->location(), true; };
        Director::instance().dispatcher().addListener(l, n);
        view->handleTouch(TouchPhase::Began, 7, c.framePoint);
        view->handleTouch(TouchPhase::Ended, 7, c.framePoint);
        h.step();
        EXPECT_NEAR(seen.x, c.designPoint.x, 1e-3) << c.frame.width;
        EXPECT_NEAR(seen.y, c.designPoint.y, 1e-3) << c.frame.width;
    }
}

TEST(Application, TheDesignSizeMayChangeAtRunTime) {
    testing::Harness h(withApp({1080, 1920}));
    h.launch();
    GLView* view = Director::instance().view();
    view->setDesignSize(1270, 950);
    EXPECT_EQ(Director::instance().visibleSize(), (Size{1270, 950}));
    // Layers and scenes take their size from the design size in force when they are created, so
    // each is created after the change it checks.
    EXPECT_EQ(Layer::create()->getContentSize(), (Size{1270, 950}));
    view->setDesignSize(720, 1280);
    EXPECT_EQ(Scene::create()->getContentSize(), (Size{720, 1280}));
}

TEST(Application, TheHeadlessLoopRunsTheBudgetOrUntilTheAppEnds) {
    testing::Harness h;  // a clean director; the loop brings its own clock
    {
        TestApp budget;
        EXPECT_EQ(runHeadless(budget, 5), 0);
        EXPECT_EQ(Director::instance().frameCount(), 5u);
        EXPECT_FALSE(Director::instance().isEnded());
    }
    // Ender compares the absolute frameCount() with 4, so frames carried over from the first run
    // would shift its end.
    Director::instance().reset();
    // Ends itself on its fourth frame; the loop has no budget.
    struct Ender : Node {
        // With a budget of -1 this is what stops the loop. The count already includes the current
        // frame, so end() is called during the fourth one, and the count of 4 afterwards shows
        // that no fifth frame ran.
        void update(float) override {
            if (Director::instance().frameCount() == 4) Director::instance().end();
        }
    };
    struct EndingApp : TestApp {
        bool onLaunch() override {
            Scene* s = Scene::create();
            auto* ender = createRef<Ender>();
            s->addChild(ender);
            ender->scheduleUpdate();
            Director::instance().runFirstScene(s);
            return true;
        }
    } ending;
    EXPECT_EQ(runHeadless(ending, -1), 0);
    EXPECT_TRUE(Director::instance().isEnded());
    EXPECT_EQ(Director::instance().frameCount(), 4u);
}

TEST(Application, AFailedLaunchIsReported) {
    struct Failing : Application {
        bool onLaunch() override { return false; }
    };
    testing::HarnessOptions o;
    o.makeApplication = [] { return std::make_unique<Failing>(); };
    testing::Harness h(o);
    EXPECT_FALSE(h.launch());
    // A separate object, since the harness has its own Failing from the factory. A failed launch
    // gives 1 here, and the budget of 3 does not turn it into a success.
    Failing again;
    EXPECT_EQ(runHeadless(again, 3), 1);
}

}  // namespace
}  // namespace engine
