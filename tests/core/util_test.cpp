/*
 * Checks the text and range helpers, the edges of the game's tables, and the identifier generator
 * down to its random numbers. The identifier depends on the clock alone, so each of its tests
 * installs a ManualClock, sets a moment, and can then expect exact text. The clock is a local
 * object, and the source is set back to null at the end of the test.
 */
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "core/MetaInfo.h"
#include "core/MyUtil.h"
#include "core/UUIDGenerator.h"
#include "engine/base/clock.h"

namespace {

TEST(MyUtil, TextsAndRanges) {
    EXPECT_EQ(MyUtil::IntToString(0), "0");
    EXPECT_EQ(MyUtil::IntToString(-42), "-42");
    EXPECT_EQ(MyUtil::IntToString(INT_MIN), "-2147483648");

    // The parts are minutes, seconds and hundredths: 75.5 gives 01, 15 and 50. Minutes never roll
    // over into hours, so 6000 gives 100, and a negative time carries its sign in each part that
    // is not zero. The fractions used are exact in a float, so rounding cannot blur the
    // hundredths.
    const struct {
        float seconds;
        const char* text;
    } timers[] = {
        {0.f, "00:00:00"},     {75.5f, "01:15:50"},   {59.25f, "00:59:25"}, {3600.f, "60:00:00"},
        {5999.5f, "99:59:50"}, {6000.f, "100:00:00"}, {-1.5f, "00:-1:-50"},
    };
    for (const auto& t : timers) EXPECT_EQ(MyUtil::FloatToTimer(t.seconds), t.text) << t.seconds;

    // Arguments are value, low and high, with both ends included.
    EXPECT_TRUE(MyUtil::ContainInt(5, 5, 5));
    EXPECT_TRUE(MyUtil::ContainInt(0, 0, 5));
    EXPECT_FALSE(MyUtil::ContainInt(6, 0, 5));
    EXPECT_FALSE(MyUtil::ContainInt(-1, 0, 5));
}

TEST(MetaInfo, TablesHoldTheirEdges) {
    const MetaInfo& meta = *TemplateSingleton<MetaInfo>::GetInstance();
    EXPECT_EQ(meta.languageKeys[0], "ko");
    EXPECT_EQ(meta.languageKeys[2], "ja");
    EXPECT_EQ(meta.languageKeys[15], "hi");
    EXPECT_EQ(meta.continuePrices[6], 80000);
    EXPECT_EQ(meta.continuePrices[9], 100000);
    EXPECT_FLOAT_EQ(meta.boardOrigin.y + meta.boardSize.height, meta.fieldSize.height);
    EXPECT_FLOAT_EQ(meta.multiBallAngles[0], -meta.angleSectorWidth);
    EXPECT_FLOAT_EQ(meta.multiBallAngles[1], meta.angleSectorWidth);
    EXPECT_EQ(meta.goldPackList.size(), 6u);
    EXPECT_EQ(meta.goldPackList[5].first, 1500000);
    EXPECT_EQ(meta.itemPackList[3].first, (std::vector<int>{0, 4, 4}));
    EXPECT_EQ(meta.itemPackList[3].second, 75000);
    EXPECT_FLOAT_EQ(meta.itemTable[11][1], 70.f);
    EXPECT_FLOAT_EQ(meta.itemTable[13][0], 0.f);
    EXPECT_EQ(meta.everydayRewards[6][2], 1);
}

bool isUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

TEST(Identifier, ExactForAKnownMoment) {
    engine::ManualClock clock;
    engine::Clock::setSource(&clock);
    char out[64];
    std::memset(out, 'z', sizeof out);

    clock.setUnixMicros(1700000000123456LL);
    EXPECT_EQ(M_Create_UUID(out), 1);
    // The first three groups hold the time in 100 ns ticks, lowest bits first: 0x01EE833B04C29680
    // is the offset checked in the last test plus 17000000001234560. The leading 1 of "11EE" is
    // the version.
    EXPECT_STREQ(out, "04C29680-833B-11EE-AF2E-2F6F03048758");
    EXPECT_EQ(out[37], 'z');  // 36 characters and the zero, nothing more

    clock.setUnixMicros(1234567890000001LL);
    M_Create_UUID(out);
    // The single microsecond shows as 10 ticks, the final 0A of the first group.
    EXPECT_STREQ(out, "70D9B50A-FA26-11DD-849A-9B044A0EB026");

    // Within the same second the node part, which is what a device keeps, repeats.
    clock.setUnixMicros(1234567890999999LL);
    M_Create_UUID(out);
    EXPECT_STREQ(out + 24, "9B044A0EB026");
    engine::Clock::setSource(nullptr);
}

TEST(Identifier, ShapeHoldsForManySeconds) {
    engine::ManualClock clock;
    engine::Clock::setSource(&clock);
    for (int64_t s = 0; s < 2000; ++s) {
        // Steps of 7919 seconds spread the seeds over about half a year, and the added s varies
        // the microseconds too.
        clock.setUnixMicros((1600000000 + s * 7919) * 1000000LL + s);
        char out[37];
        M_Create_UUID(out);
        const std::string id(out);
        ASSERT_EQ(id.size(), 36u);
        for (int i = 0; i < 36; ++i) {
            if (i == 8 || i == 13 || i == 18 || i == 23) ASSERT_EQ(id[i], '-') << id;
            else ASSERT_TRUE(isUpperHex(id[i])) << id;
        }
        EXPECT_EQ(id[14], '1') << id;                                          // version 1
        EXPECT_NE(std::string("89AB").find(id[19]), std::string::npos) << id;  // variant
        const std::string node = id.substr(24);
        EXPECT_NE(std::string("13579BDF").find(node[1]), std::string::npos) << node;  // first byte odd
        // Digits sort before letters in ASCII, so one comparison with '7' also rules out A to F.
        // The limit fits draws of at most 32767 stored low byte first, whose high byte stays below
        // 0x80.
        for (int i : {2, 6, 10}) EXPECT_LE(node[i], '7') << node;                     // bytes 2, 4, 6 below 0x80
    }
    engine::Clock::setSource(nullptr);
}

TEST(Identifier, GeneratorIsTheClassicLinearCongruence) {
    engine::ManualClock clock;
    clock.setUnixSeconds(0);
    engine::Clock::setSource(&clock);
    char bytes[14];
    get_random(bytes);  // seeds with 0
    // The first draw is stored low byte first; the casts keep a signed char from extending its
    // sign. With state * 214013 + 2531011 and bits 16 to 30 as the draw, seed 0 gives 2531011 >>
    // 16 = 38.
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]) | (static_cast<unsigned char>(bytes[1]) << 8), 38);
    // Seven draws of two bytes fill the 14 bytes above, so this one is the eighth and also shows
    // that get_random takes no more.
    EXPECT_EQ(_rand(), 32285);  // the eighth draw after seeding with 0
    unsigned long long t = 0;
    get_system_time(&t);
    // At Unix time zero the result is the bare offset between the identifier's epoch and the Unix
    // one, in 100 ns ticks.
    EXPECT_EQ(t, 0x01B21DD213814000ull);
    engine::Clock::setSource(nullptr);
}

}  // namespace
