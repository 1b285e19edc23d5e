/*
 * Checks that an animation's length is the largest numeric "time" found at any depth beneath it in
 * a skeleton's JSON, and that lengths are then kept per file. The first tests hand text straight
 * to readAnimationDurations, which gives a map from animation name to seconds, or no value when
 * the text is refused. The fixture test goes through the static SkeletonDurationCache, which finds
 * files under the resource root. That cache is shared by the whole process, so SetUp clears it and
 * its overrides before the test body runs.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/nodes/skeleton_durations.h"
#include "engine/platform/file_utils.h"
#include "fx_fixture.h"

namespace engine {
namespace {

TEST(SkeletonDurations, LatestKeyOfEveryTimelineKindCounts) {
    // Keys sit in bone, slot, deform, draw-order and event timelines; the
    // latest of them, wherever it is, sets the length.
    const char* json = R"({
      "skeleton": {"spine": "x", "time": 99},
      "animations": {
        "bones":   {"bones": {"root": {"rotate": [{"time": 0.25}, {"time": 0.5, "angle": 3}],
                                       "translate": [{"x": 1}]}}},
        "slots":   {"slots": {"s": {"color": [{"time": 1.5, "color": "ffffffff"}]}}},
        "deform":  {"deform": {"default": {"s": {"a": [{"time": 0.1}, {"time": 2.75}]}}}},
        "order":   {"drawOrder": [{"time": 0.3, "offsets": [{"slot": "s", "offset": 1}]}]},
        "events":  {"events": [{"time": 3.0, "name": "hit"}], "bones": {"b": {"scale": [{"time": 1}]}}},
        "nested":  {"x": [[{"y": [{"time": 4.5}]}]]},
        "nokeys":  {"bones": {"root": {"rotate": [{"angle": 10}, {"angle": 20}]}}},
        "empty":   {},
        "stringy": {"bones": {"b": {"rotate": [{"time": "7"}, {"time": 0.2}]}}},
        "notobj":  [1, 2, 3]
      }
    })";
    auto durations = readAnimationDurations(json);
    ASSERT_TRUE(durations.has_value());
    // Some entries must not count: the 99 sits outside "animations", and in "stringy" the quoted
    // "7" is not a number, so 0.2 wins. Keys without a time leave the length at 0, and so does an
    // animation that is an array of plain numbers.
    const std::vector<std::pair<std::string, float>> expected = {
        {"bones", 0.5f},  {"slots", 1.5f}, {"deform", 2.75f}, {"order", 0.3f},   {"events", 3.0f},
        {"nested", 4.5f}, {"nokeys", 0.f}, {"empty", 0.f},    {"stringy", 0.2f}, {"notobj", 0.f}};
    // Equal sizes together with the lookups below prove that no further name, such as "skeleton",
    // got into the map.
    EXPECT_EQ(durations->size(), expected.size());
    for (const auto& [name, seconds] : expected) {
        ASSERT_TRUE(durations->count(name)) << name;
        EXPECT_FLOAT_EQ(durations->at(name), seconds) << name;
    }
}

TEST(SkeletonDurations, MalformedOrForeignTextIsRefusedWithoutAnimationsIsEmpty) {
    EXPECT_FALSE(readAnimationDurations("").has_value());
    EXPECT_FALSE(readAnimationDurations("{\"animations\": {").has_value());
    EXPECT_FALSE(readAnimationDurations("[1]").has_value());
    // An object without "animations" is valid and gives an empty map, unlike the three refusals
    // above; its time of 5 belongs to no animation.
    auto none = readAnimationDurations(R"({"bones": [{"time": 5}]})");
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());
    // Deep nesting neither crashes the reader nor the walk.
    std::string deep =
        R"({"animations": {"a": )" + std::string(20000, '[') + R"({"time": 1})" + std::string(20000, ']') + "}}";
    auto deepResult = readAnimationDurations(deep);
    ASSERT_TRUE(deepResult.has_value());
    EXPECT_FLOAT_EQ(deepResult->at("a"), 1.f);
}

class SkeletonFileCache : public ::testing::Test {
protected:
    void SetUp() override {
        root = uniqueTestDir("skeleton_cache");
        std::filesystem::create_directories(root / "spine");
        FileUtils::setResourceRoot(root.string());
        SkeletonDurationCache::clear();
        SkeletonDurationCache::clearOverrides();
        // The sink captures this fixture, so it must not stay installed after the fixture is gone;
        // TearDown puts the earlier one back.
        previous = setLogSink([this](const LogLine& line) { logged.push_back(line.text); });
    }
    void TearDown() override {
        setLogSink(previous);
        std::filesystem::remove_all(root);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // caller's next line reads it.
    void write(const std::string& name, const std::string& text) { std::ofstream(root / name) << text; }

    std::filesystem::path root;
    LogSink previous;
    std::vector<std::string> logged;
};

TEST_F(SkeletonFileCache, FileIsReadOnceOverridesWinMissingLastsZeroAndLogsOnce) {
    write("spine/coin.json", R"({"animations": {"animation": {"slots": {"a": {"attachment": [{"time": 0.8}]}}}}})");
    EXPECT_FLOAT_EQ(SkeletonDurationCache::duration("spine/coin.json", "animation"), 0.8f);
    // A changed file is not read again: durations are kept per file.
    write("spine/coin.json", R"({"animations": {"animation": {"x": [{"time": 5}]}}})");
    EXPECT_FLOAT_EQ(SkeletonDurationCache::duration("spine/coin.json", "animation"), 0.8f);
    // A name that a readable file lacks gives 0 and is logged, which the count for "other" below
    // relies on.
    EXPECT_FLOAT_EQ(SkeletonDurationCache::duration("spine/coin.json", "other"), 0.f);

    SkeletonDurationCache::setOverride("spine/coin.json", "animation", 2.f);
    // This file does not exist, but an override answers before any file is looked for, so "absent"
    // never reaches the log.
    SkeletonDurationCache::setOverride("spine/absent.json", "play", 1.25f);
    EXPECT_FLOAT_EQ(SkeletonDurationCache::duration("spine/coin.json", "animation"), 2.f);
    EXPECT_FLOAT_EQ(SkeletonDurationCache::duration("spine/absent.json", "play"), 1.25f);

    // Two animations of one missing file give one log line, because the complaint is made per file
    // and not per name.
    EXPECT_FLOAT_EQ(SkeletonDurationCache::duration("spine/missing.json", "play"), 0.f);
    EXPECT_FLOAT_EQ(SkeletonDurationCache::duration("spine/missing.json", "die"), 0.f);
    write("spine/broken.json", "{ not json");
    EXPECT_FLOAT_EQ(SkeletonDurationCache::duration("spine/broken.json", "play"), 0.f);
    EXPECT_FLOAT_EQ(SkeletonDurationCache::duration("spine/broken.json", "play"), 0.f);

    auto mentions = [&](const std::string& word) {
        return std::count_if(logged.begin(), logged.end(),
                             [&](const std::string& l) { return l.find(word) != std::string::npos; });
    };
    EXPECT_EQ(mentions("spine/missing.json"), 1);
    EXPECT_EQ(mentions("spine/broken.json"), 1);
    EXPECT_EQ(mentions("other"), 1);
    EXPECT_EQ(mentions("absent"), 0);
}

}  // namespace
}  // namespace engine
