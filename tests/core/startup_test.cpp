#include <algorithm>
#include <string>
#include <vector>

#include "core/MainManager.h"
#include "core_fixture.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "host_log.h"

namespace coretest {
namespace {

using Sent = std::vector<std::string>;

class Startup : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        clock.setUnixMicros(1700000000123456LL);
        engine::Clock::setSource(&clock);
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
    EXPECT_EQ(mm->uuid, "any text");
    EXPECT_EQ(host.sent(), (Sent{"36 0 0 0", "37 0 0 0", "35:any text"}));
    EXPECT_EQ(get(writable / "UUID"), "any text\nmore");

    put(writable / "UUID", "");
    EXPECT_FALSE(mm->InitUUIDFromFile());
    EXPECT_EQ(mm->uuid.size(), 12u);
}

TEST_F(Startup, FirstRunIsOneWithNeitherRecordReadable) {
    const struct { const char* user; const char* settings; bool firstRun; } cases[] = {
        {nullptr, nullptr, true},
        {R"({"gold":1})", nullptr, false},
        {nullptr, R"({"push":false})", false},
        {"broken", "[]", true},
        {"{}", "{}", false},
    };
    for (const auto& c : cases) {
        fs::remove(writable / "userInfo.json");
        fs::remove(writable / "hardwareInfo.json");
        if (c.user) put(writable / "userInfo.json", c.user);
        if (c.settings) put(writable / "hardwareInfo.json", c.settings);
        mm->Init();
        EXPECT_EQ(mm->isFirstRun, c.firstRun) << (c.user ? c.user : "-") << " / " << (c.settings ? c.settings : "-");
        ASSERT_NE(mm->GetUser(), nullptr);
    }
}

}  // namespace
}  // namespace coretest
