/*
 * Runs MainManager's start-up against files laid out in the writable folder and compares what
 * comes out: the identifier, the messages to the host, the log lines, the first-run flag and the
 * order of loading. The fixture fixes the clock and gathers log text before a test body runs, so
 * the identifier, which follows from the clock, is known beforehand. Tests put or remove files
 * first and call Init afterwards, since Init reads them. Clock source, log sink and audio backend
 * are global settings that refer to test objects, so they are put back when a test ends.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "core/MainManager.h"
#include "core_fixture.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/headless/recording_audio_backend.h"
#include "engine/media_fixtures.h"
#include "host_log.h"
#include "support/fifo_watch.h"

namespace coretest {
namespace {

using Sent = std::vector<std::string>;

class Startup : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        clock.setUnixMicros(1700000000123456LL);
        engine::Clock::setSource(&clock);
        // The lambda holds this, so the sink it replaces is kept for TearDown to put back before
        // the fixture is destroyed.
        previousSink = engine::setLogSink([this](const engine::LogLine& line) { lines.push_back(line.text); });
    }
    void TearDown() override {
        engine::setLogSink(previousSink);
        engine::Clock::setSource(nullptr);
        CoreTest::TearDown();
    }

    engine::ManualClock clock;
    HostLog host;
    engine::LogSink previousSink;
    std::vector<std::string> lines;
    MainManager* mm = TemplateSingleton<MainManager>::GetInstance();
};

TEST_F(Startup, NewIdentifierIsMadeSavedAndSentAfterTheAppQuestions) {
    ASSERT_TRUE(mm->Init());
    // The stored identifier is only the last 12 characters, the node part, of the 36-character one
    // that is logged below.
    EXPECT_EQ(mm->uuid, "2F6F03048758");
    EXPECT_EQ(get(writable / "UUID"), "2F6F03048758");
    EXPECT_EQ(host.sent(), (Sent{"36 0 0 0", "37 0 0 0", "35:2F6F03048758"}));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Create UUID : 04C29680-833B-11EE-AF2E-2F6F03048758"), lines.end());
    EXPECT_TRUE(mm->isReady);
    EXPECT_TRUE(mm->isFirstRun);
    for (const std::string& price : mm->inappList) EXPECT_EQ(price, "");
    // Reading is all start-up does with the records: nothing is written yet.
    EXPECT_FALSE(fs::exists(writable / "userInfo.json"));
    EXPECT_FALSE(fs::exists(writable / "hardwareInfo.json"));
}

TEST_F(Startup, StoredIdentifierIsUsedAsItIs) {
    put(writable / "UUID", "any text\nmore");
    ASSERT_TRUE(mm->Init());
    // Only the first line of the file becomes the identifier; the file itself keeps both lines.
    EXPECT_EQ(mm->uuid, "any text");
    EXPECT_EQ(host.sent(), (Sent{"36 0 0 0", "37 0 0 0", "35:any text"}));
    EXPECT_EQ(get(writable / "UUID"), "any text\nmore");

    put(writable / "UUID", "");
    // An empty file counts as no identifier: the call returns false but still leaves a usable one.
    // "any text" has 8 characters, so a size of 12 shows that the old value was replaced.
    EXPECT_FALSE(mm->InitUUIDFromFile());
    EXPECT_EQ(mm->uuid.size(), 12u);
}

// FIFOs under the names of the identifier and the two records never hold
// start-up: they read as no files, a new identifier is made and stored in a
// regular file, and the run is a first run.
TEST_F(Startup, FifosWhereItsFilesShouldBeReadAsNoFiles) {
    // The watches must be in place before Init, since opening a FIFO for reading normally blocks
    // until a writer appears. For each name, stop() tells whether start-up waited there.
    testsupport::FifoWatch uuid(writable / "UUID"), user(writable / "userInfo.json"),
        settings(writable / "hardwareInfo.json");
    ASSERT_TRUE(uuid.made() && user.made() && settings.made());
    ASSERT_TRUE(mm->Init());
    EXPECT_FALSE(uuid.stop()) << "start-up waited on the FIFO \"UUID\"";
    EXPECT_FALSE(user.stop()) << "start-up waited on the FIFO \"userInfo.json\"";
    EXPECT_FALSE(settings.stop()) << "start-up waited on the FIFO \"hardwareInfo.json\"";
    EXPECT_EQ(mm->uuid, "2F6F03048758");
    // The FIFO has to be replaced under its name, not written into, or the identifier would not be
    // there for the next start.
    EXPECT_TRUE(fs::is_regular_file(writable / "UUID"));
    EXPECT_EQ(get(writable / "UUID"), "2F6F03048758");
    EXPECT_EQ(host.sent(), (Sent{"36 0 0 0", "37 0 0 0", "35:2F6F03048758"}));
    EXPECT_TRUE(mm->isFirstRun);
}

// One readable record of the two is enough to make it a later run. An empty object counts as
// readable, while broken text and a JSON array do not, so "{}" with "{}" gives false and "broken"
// with "[]" gives true.
TEST_F(Startup, FirstRunIsOneWithNeitherRecordReadable) {
    const struct {
        const char* user;
        const char* settings;
        bool firstRun;
    } cases[] = {
        {nullptr, nullptr, true},
        {R"({"gold":1})", nullptr, false},
        {nullptr, R"({"push":false})", false},
        {"broken", "[]", true},
        {"{}", "{}", false},
    };
    for (const auto& c : cases) {
        // Both files go first, so that no case sees a record left by the one before; removing a
        // file that is not there is no error.
        fs::remove(writable / "userInfo.json");
        fs::remove(writable / "hardwareInfo.json");
        if (c.user) put(writable / "userInfo.json", c.user);
        if (c.settings) put(writable / "hardwareInfo.json", c.settings);
        // The same manager is started again for each case, so the flag has to be worked out
        // afresh: it goes true, false, false, true, false.
        mm->Init();
        EXPECT_EQ(mm->isFirstRun, c.firstRun) << (c.user ? c.user : "-") << " / " << (c.settings ? c.settings : "-");
        ASSERT_NE(mm->GetUser(), nullptr);
    }
}

// The host messages, the sound preloads and the sprite sheets, in the order they happen.
TEST_F(Startup, HostMessagesGoOutBeforeSoundsAndSpriteSheetsLoad) {
    // Host channel, audio backend and log sink all append to this one list, which is what makes
    // their relative order comparable.
    std::vector<std::string> events;
    struct Host : HostLog {
        std::vector<std::string>* events;
        bool callStaticVoid(const std::string& cls, const std::string& method, const std::string& sig,
                            const std::vector<engine::HostArg>& args) override {
            events->push_back("host " + std::to_string(std::get<int>(args[0])));
            return HostLog::callStaticVoid(cls, method, sig, args);
        }
    } channel;
    channel.events = &events;
    struct Audio : engine::RecordingAudioBackend {
        std::vector<std::string>* events;
        void preload(const std::string& path, const engine::WavInfo& info) override {
            // Keeps the file name alone; without a slash rfind gives npos, and npos + 1 wraps to
            // 0, so the whole path stays.
            events->push_back("preload " + path.substr(path.rfind('/') + 1));
            RecordingAudioBackend::preload(path, info);
        }
    } backend;
    backend.events = &events;
    engine::AudioEngine::setBackend(&backend);
    const std::string wav = engine::testing_media::wavBytes({});
    fs::create_directories(assets / "audio/wav/bgm");
    fs::create_directories(assets / "audio/wav/eff");
    // These two sounds are the only ones put here, and the expected list has a preload for just
    // these two.
    put(assets / "audio/wav/bgm/snd02.wav", wav);
    put(assets / "audio/wav/eff/snd42.wav", wav);
    engine::setLogSink([&](const engine::LogLine& line) {
        if (line.text.find("sprite sheet") != std::string::npos) events.push_back(line.text);
    });

    mm->Init();
    engine::AudioEngine::setBackend(nullptr);
    // No sprite sheets are put in the assets, so each attempt to load one shows up as a "missing"
    // line. The host numbers run 36, 37, 35: the identifier goes out last.
    const std::vector<std::string> expected = {
        // clang-format off
        "host 36", "host 37", "host 35", "preload snd02.wav", "preload snd42.wav",
        "missing sprite sheet: pList/01_mainmenu.plist", "missing sprite sheet: pList/02_ingame.plist",
        "missing sprite sheet: pList/03_everyday.plist", "missing sprite sheet: pList/04_wave.plist",
        "missing sprite sheet: pList/05_popup.plist",    "missing sprite sheet: pList/06_result.plist",
        "missing sprite sheet: pList/07_shop.plist",     "missing sprite sheet: pList/101_block.plist",
        "missing sprite sheet: pList/102_ingame.plist",  "missing sprite sheet: pList/clipping.plist",
        // clang-format on
    };
    EXPECT_EQ(events, expected);
}

}  // namespace
}  // namespace coretest
