/*
 * Starts the game on a headless harness and checks what a new process shows, logs, sends to the
 * host and leaves on disk. The fixture sets its folders, log sink and host channel before any
 * harness exists, so start-up output is captured from its first line. A test then builds a Harness
 * from options(), launches, steps frames and reads the results back from the director, the
 * managers, the host log and the writable folder.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/AppDelegate.h"
#include "core/MainManager.h"
#include "core_fixture.h"
#include "engine/base/log.h"
#include "engine/headless/harness.h"
#include "engine/scene/director.h"
#include "engine/scene/gl_view.h"
#include "engine/scene/scene.h"
#include "frontend/GdprManager.h"
#include "host_log.h"

namespace coretest {
namespace {

using engine::testing::Harness;

class Launch : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // The sink captures this fixture's address, so the previous sink has to be put back before
        // lines is destroyed.
        previousSink = engine::setLogSink([this](const engine::LogLine& line) { lines.push_back(line); });
    }
    void TearDown() override {
        // Restored before the base class renews the game state, so whatever that logs no longer
        // reaches this fixture.
        engine::setLogSink(previousSink);
        CoreTest::TearDown();
    }
    // Usable after SetUp has run, since both paths are empty until then.
    engine::testing::HarnessOptions options() {
        engine::testing::HarnessOptions o;
        o.resourceRoot = assets.string();
        o.writablePath = writable.string();
        return o;
    }
    // Launches the game's own entry and lets the first scene enter. The entry
    // runs here rather than on the harness's launch, which would take the
    // delegate an earlier test of this process had the entry make, launched
    // already: each test's delegate is a new one.
    std::string launchAndRun(Harness& h) {
        engine_app_init(nullptr);
        EXPECT_TRUE(h.launch());
        h.stepFrames(2);
        // A launch that leaves no scene gives "none", so the caller sees a readable mismatch
        // instead of a null dereference.
        return h.runningScene() ? engine::Director::sceneName(*h.runningScene()) : "none";
    }
    // Matches the whole text of a line; its tag and priority are not looked at.
    bool logged(const std::string& text) const {
        for (const auto& line : lines) {
            if (line.text == text) return true;
        }
        return false;
    }

    // Takes the channel while the fixture is constructed and gives it back in its destructor,
    // which runs after TearDown.
    HostLog host;
    engine::LogSink previousSink;
    std::vector<engine::LogLine> lines;
};

TEST_F(Launch, FirstRunOpensTheTermsSceneThroughTheNativeEntry) {
    Harness h(options());
    EXPECT_EQ(launchAndRun(h), "AgreeScene");
    EXPECT_TRUE(logged("scene: AgreeScene"));
    // Stops the test here on an empty log, because front() below needs at least one line.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().tag, "main");
    EXPECT_EQ(lines.front().text, "engine_app_init");
    EXPECT_EQ(lines.front().priority, engine::LogPriority::Debug);
    EXPECT_NE(dynamic_cast<AppDelegate*>(h.application()), nullptr);
    EXPECT_EQ(h.application()->contextAttributes(), (engine::GLContextAttrs{8, 8, 8, 8, 24, 8}));

    engine::Director& director = engine::Director::instance();
    ASSERT_NE(director.view(), nullptr);
    EXPECT_EQ(director.view()->name(), "pellastra");
    EXPECT_FLOAT_EQ(director.view()->designSize().width, 720.f);
    EXPECT_FLOAT_EQ(director.view()->designSize().height, 1280.f);
    EXPECT_EQ(director.view()->fit(), engine::Fit::Exact);
    EXPECT_DOUBLE_EQ(director.animationInterval(), 1.0 / 60.0);

    MainManager* mm = TemplateSingleton<MainManager>::GetInstance();
    EXPECT_TRUE(mm->isReady);
    EXPECT_TRUE(mm->isFirstRun);
    // Start-up's three messages, then the consent manager's country question.
    EXPECT_EQ(host.sent(), (std::vector<std::string>{"36 0 0 0", "37 0 0 0", "35:" + mm->uuid,
                                                     "other com/tarvelo/util/GdprManager.gdpr_getCountry"}));
    // The same identifier must be in the manager, in message 35 and in the file, which holds it
    // with nothing added.
    EXPECT_EQ(get(writable / "UUID"), mm->uuid);
}

TEST_F(Launch, FirstSceneFollowsFirstRunLanguageAndConsent) {
    struct Case {
        const char* what;
        bool returning;
        int language;
        bool consentDue;
        const char* scene;
    };
    // The terms scene wins on a first run in language 0 even with consent due. In the other cases
    // consent due gives GdprScene, and no consent due gives IntroScene.
    const Case cases[] = {
        {"first run, Korean", false, 0, true, "AgreeScene"},
        {"first run, Japanese", false, 2, false, "IntroScene"},
        {"first run, Japanese, consent due", false, 2, true, "GdprScene"},
        {"returning, Korean", true, 0, false, "IntroScene"},
        {"returning, consent due", true, 0, true, "GdprScene"},
    };
    for (const Case& c : cases) {
        // The previous round's launch may have written here, and such files must not decide this
        // round's scene.
        fs::remove_all(writable);
        fs::create_directories(writable);
        // This file is what sets a returning player apart from a first run in these cases.
        if (c.returning) put(writable / "hardwareInfo.json", R"({"sound_bgm":true})");
        Harness h(options());
        MainManager* mm = TemplateSingleton<MainManager>::GetInstance();
        mm->languageCode = c.language;  // as the host's report before launch would
        GdprManager::getInstance()->isIpChecking = c.consentDue;
        // Declared after the harness, so each round destroys the delegate first.
        AppDelegate app;
        ASSERT_TRUE(app.onLaunch()) << c.what;
        h.stepFrames(1);
        ASSERT_NE(h.runningScene(), nullptr) << c.what;
        EXPECT_EQ(engine::Director::sceneName(*h.runningScene()), c.scene) << c.what;
    }
}

TEST_F(Launch, BackgroundOnlyStopsTheFrameLoop) {
    Harness h(options());
    launchAndRun(h);
    // Listed after the launch, so that the files start-up itself writes do not count as saved by
    // the pause.
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(writable)) files.push_back(entry.path().filename().string());

    h.enterBackground();
    EXPECT_FALSE(engine::Director::instance().isLoopRunning());
    h.enterForeground();
    EXPECT_TRUE(engine::Director::instance().isLoopRunning());
    std::vector<std::string> after;
    for (const auto& entry : fs::directory_iterator(writable)) after.push_back(entry.path().filename().string());
    EXPECT_EQ(after, files);  // nothing is saved on the way out
    // A directory iterator gives names in no fixed order, so they are sorted before the comparison
    // with a literal list.
    std::sort(files.begin(), files.end());
    // The identifier, and the consent manager's store with the country.
    EXPECT_EQ(files, (std::vector<std::string>{"UUID", "keyvalue.xml"}));
}

TEST_F(Launch, DestroyingTheDelegateReleasesTheConsentManager) {
    // Declared outside the block so that it outlives the harness. Being weak, it does not keep the
    // manager alive itself.
    engine::WeakRef<GdprManager> consent;
    {
        engine::testing::HarnessOptions o = options();
        // Has the harness make the delegate, so that the delegate goes when the harness does at
        // the end of the block.
        o.makeApplication = [] { return std::make_unique<AppDelegate>(); };
        Harness h(o);
        ASSERT_TRUE(h.launch());
        consent = engine::WeakRef<GdprManager>(GdprManager::getInstance());
        EXPECT_NE(consent.get(), nullptr);
    }
    // A strong reference left anywhere after the delegate is gone would make this non-null.
    EXPECT_EQ(consent.get(), nullptr);
}

}  // namespace
}  // namespace coretest
