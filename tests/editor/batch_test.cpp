// The editor's text work without widgets: typed numbers, file names, the
// stage table and the block statistics.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/MapFileData.h"
#include "core/StageFileData.h"
#include "editor/MapToolBatch.h"

namespace {

// Blanks in front are skipped and reading stops at the first character that is no digit, so "  7x"
// gives 7 and a field that still carries its "\r" gives its number. Text without digits gives 0. A
// number beyond the range of int takes the nearest limit instead of wrapping.
TEST(EditorText, NumbersAreReadAsAtoiReadsThem) {
    struct Case {
        const char* text;
        int value;
    };
    const Case cases[] = {
        // clang-format off
        {"12", 12},         {"  7x", 7},      {"-5", -5},  {"+3", 3},           {"abc", 0},
        {"", 0},            {"21\r", 21},     {"0012", 12}, {"99999999999", INT_MAX},
        // clang-format on
        {"-99999999999", INT_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(MapToolText::Atoi(c.text), c.value) << '"' << c.text << '"';
}

// Five digits are the least, not the most: 12 is padded to 00012, while 123456 keeps all six.
// Numbers that long break the fixed width, yet none of their digits is lost.
TEST(EditorText, FileNamesTakeThePrefixOfTheModeAndFiveDigits) {
    EXPECT_EQ(MapToolText::NumberedName(MapToolText::MapPrefix(0), 12), "N_00012");
    EXPECT_EQ(MapToolText::NumberedName(MapToolText::MapPrefix(1), 12), "B_00012");
    EXPECT_EQ(MapToolText::NumberedName(MapToolText::MapPrefix(2), 0), "G_00000");
    EXPECT_EQ(MapToolText::NumberedName(MapToolText::MapPrefix(3), 123456), "M_123456");
    EXPECT_EQ(MapToolText::NumberedName("S_", 7), "S_00007");
}

// What one stage line was read into, in a form the tests can compare. The five lists run in
// parallel: index w of each belongs to wave w.
struct Stage {
    int number = 0;
    int stars[3] = {};
    std::vector<int> mapType, mapNumber, enemyMask, MaxNum, BalSped;
};

// Each call starts from a new StageFileData, so no wave of an earlier line can show up in the
// result. The stage number is the return value; the rest comes from the data.
Stage read(const std::string& line) {
    StageFileData data;
    Stage s;
    s.number = MapToolBatch::ReadStageLine(line, &data);
    s.stars[0] = data.Star1;
    s.stars[1] = data.Star2;
    s.stars[2] = data.Star3;
    s.mapType = data.mapType;
    s.mapNumber = data.mapNumber;
    s.enemyMask = data.enemyMask;
    s.MaxNum = data.MaxNum;
    s.BalSped = data.BalSped;
    return s;
}

TEST(EditorStageTable, AStageLineGivesItsThresholdsAndWaves) {
    // After the id and the three thresholds a wave takes eight fields: map id, BalSped, five enemy
    // flags, MaxNum. The flags are packed with the first as the lowest bit, so 1,0,1,0,0 gives 1 +
    // 4 = 5.
    Stage s = read("S_00007,100,200,300,N_00012,21,1,0,1,0,0,3");
    EXPECT_EQ(s.number, 7);
    EXPECT_EQ(s.stars[0], 100);
    EXPECT_EQ(s.stars[1], 200);
    EXPECT_EQ(s.stars[2], 300);
    EXPECT_EQ(s.mapType, (std::vector<int>{0}));
    EXPECT_EQ(s.mapNumber, (std::vector<int>{12}));
    EXPECT_EQ(s.BalSped, (std::vector<int>{21}));
    EXPECT_EQ(s.enemyMask, (std::vector<int>{5}));
    EXPECT_EQ(s.MaxNum, (std::vector<int>{3}));

    // Two waves, a boss second, and a carriage return after the last field.
    s = read("S_00012,1,2,3,N_00034,20,0,0,0,0,0,0,B_00003,25,1,1,1,1,1,9\r");
    // The prefix picks the type, N_ for 0 and B_ for 1. Five flags set give 1 + 2 + 4 + 8 + 16 =
    // 31, and the last field "9\r" still reads as 9.
    EXPECT_EQ(s.mapType, (std::vector<int>{0, 1}));
    EXPECT_EQ(s.mapNumber, (std::vector<int>{34, 3}));
    EXPECT_EQ(s.enemyMask, (std::vector<int>{0, 31}));
    EXPECT_EQ(s.MaxNum, (std::vector<int>{0, 9}));
    EXPECT_EQ(s.BalSped, (std::vector<int>{20, 25}));
}

TEST(EditorStageTable, OddLinesReadSafely) {
    struct Case {
        const char* name;
        std::string line;
        int number;
        std::vector<int> mapNumber;  // one entry per wave read
        std::vector<int> MaxNum;
    };
    // Wave w gets both map number w and MaxNum w, so the lists show which waves were kept and in
    // what order. The sixth is one too many.
    std::string sixWaves = "S_00002,1,2,3";
    for (int w = 1; w <= 6; ++w) sixWaves += ",N_0000" + std::to_string(w) + ",21,0,0,0,0,0," + std::to_string(w);
    // An id without digits gives number 0 but does not stop the line: "S_" alone still yields its
    // wave. A map id that cannot be used does stop it, and the waves read before it are kept.
    const Case cases[] = {
        {"id S_ alone", "S_,1,2,3,N_00001,21,0,0,0,0,0,1", 0, {1}, {1}},
        {"id of one character", "S,1,2,3", 0, {}, {}},
        {"empty id", ",1,2,3", 0, {}, {}},
        {"no thresholds", "S_00009", 9, {}, {}},
        {"wave of another type ends the waves",
         "S_00003,1,2,3,N_00001,21,0,0,0,0,0,1,G_00005,21,0,0,0,0,0,1",
         3,
         {1},
         {1}},
        {"short map id ends the waves", "S_00003,1,2,3,N,21,0,0,0,0,0,1", 3, {}, {}},
        {"missing wave fields read as 0", "S_00004,1,2,3,B_00002,30", 4, {2}, {0}},
        {"five waves at most", sixWaves, 2, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        Stage s = read(c.line);
        EXPECT_EQ(s.number, c.number) << c.name;
        EXPECT_EQ(s.mapNumber, c.mapNumber) << c.name;
        EXPECT_EQ(s.MaxNum, c.MaxNum) << c.name;
        // The five lists stay the same length.
        EXPECT_EQ(s.mapType.size(), s.mapNumber.size()) << c.name;
        EXPECT_EQ(s.enemyMask.size(), s.mapNumber.size()) << c.name;
        EXPECT_EQ(s.BalSped.size(), s.mapNumber.size()) << c.name;
    }
    // Fields that are present keep their values when later ones are missing: the 30 stays,
    // although MaxNum reads as 0.
    EXPECT_EQ(read("S_00004,1,2,3,B_00002,30").BalSped, (std::vector<int>{30}));
}

// The first line is dropped whatever it says. Lines are split at "\n" alone, so the "\r" stays on
// them, and a line holding nothing but "\r" counts as empty: S_3 after it is not read.
TEST(EditorStageTable, LinesRunFromAfterTheHeaderToTheFirstEmptyOne) {
    using Lines = std::vector<std::string>;
    EXPECT_EQ(MapToolBatch::StageLines("id,s1\nS_1\nS_2"), (Lines{"S_1", "S_2"}));
    EXPECT_EQ(MapToolBatch::StageLines("id\r\nS_1\r\nS_2\r\n\r\nS_3\r\n"), (Lines{"S_1\r", "S_2\r"}));
    EXPECT_EQ(MapToolBatch::StageLines("id\nS_1\n\nS_3\n"), (Lines{"S_1"}));
    EXPECT_EQ(MapToolBatch::StageLines("header only"), Lines{});
    EXPECT_EQ(MapToolBatch::StageLines(""), Lines{});
    // A line over 511 characters is cut there and ends the import.
    const std::string longLine = "S_5," + std::string(600, '7');
    // The line is 4 + 600 = 604 characters long. Its first 511 come back as the only entry;
    // neither the remainder nor S_6 follows.
    Lines lines = MapToolBatch::StageLines("id\n" + longLine + "\nS_6\n");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], longLine.substr(0, 511));
    // 4 + 507 = 511 characters, the longest line that passes whole, so the import goes on to S_6.
    const std::string exact = "S_5," + std::string(507, '7');
    EXPECT_EQ(MapToolBatch::StageLines("id\n" + exact + "\nS_6\n"), (Lines{exact, "S_6"}));
}

TEST(EditorStatistics, ALineCountsBlocksByKind) {
    MapFileData map;
    map.MapSize = 0;
    // Forty normal blocks that run through the hundreds 0 to 7 and the last digits 1 to 9, from
    // 10001 for k = 0 to 10704 for k = 39. They must all land in one count.
    for (int k = 0; k < 40; ++k) map.blockValue.push_back(10000 + (k % 8) * 100 + 1 + k % 9);
    // Both ends of the 20000s count as one kind, which makes the total 40 + 2 = 42. The other four
    // values, 9999 and 60000 among them, enter no count, not even the total.
    map.blockValue.insert(map.blockValue.end(), {20000, 29999, 40000, 50000, 9999, 60000});
    std::string line;
    ASSERT_TRUE(MapToolBatch::StatisticsLine(map, &line));
    EXPECT_EQ(line, "9,42,40,2,0\n");
    map.MapSize = 2;
    map.blockValue = {30000, 30000, 19999};
    ASSERT_TRUE(MapToolBatch::StatisticsLine(map, &line));
    // The fields are a number for the map size (9, 11 or 13 for sizes 0, 1 and 2), the total, then
    // the blocks of the 10000s, 20000s and 30000s. Here 19999 is the one normal block.
    EXPECT_EQ(line, "13,3,1,0,2\n");
    map.MapSize = 1;
    map.blockValue.clear();
    ASSERT_TRUE(MapToolBatch::StatisticsLine(map, &line));
    EXPECT_EQ(line, "11,0,0,0,0\n");
    for (int size : {-1, 3}) {
        map.MapSize = size;
        // Preset so that an untouched output can be told from an emptied one: a size just outside
        // 0 to 2 must return false and leave the string alone.
        line = "kept";
        EXPECT_FALSE(MapToolBatch::StatisticsLine(map, &line));
        EXPECT_EQ(line, "kept");
    }
}

TEST(EditorStatistics, TheRecordTransformChangesOnlyMatchingNormalBlocks) {
    MapFileData map;
    // The last two digits are matched and replaced, and the hundreds stay: 11001 becomes 11004.
    // 20001 and 50001 end in 01 too but are no normal blocks.
    map.blockValue = {10001, 10702, 10001, 20001, 50001, 11001};
    EXPECT_TRUE(MapToolBatch::TransRecord(&map, 1, 4));
    EXPECT_EQ(map.blockValue, (std::vector<int>{10004, 10702, 10004, 20001, 50001, 11004}));
    // No normal block ends in 03, so there is nothing to change and the result is false.
    EXPECT_FALSE(MapToolBatch::TransRecord(&map, 3, 2));
}

}  // namespace
