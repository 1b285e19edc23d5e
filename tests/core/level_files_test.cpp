/*
 * Checks how level and stage files are named, encoded, decoded and limited in size. Tests write
 * through the file manager and compare raw bytes, or put raw bytes in the assets folder and read
 * them through the manager, so an error made alike in writer and reader still shows. A map file is
 * a 4-byte header followed by 4-byte block records; a stage file is 12 bytes of star values
 * followed by 8-byte wave records, with the low byte first and no padding. The read calls return
 * an object the caller owns, or null when the file is absent, too short or too large.
 */
#include <memory>

#include "core/FileManager.h"
#include "core_fixture.h"
#include "engine/headless/log_capture.h"

namespace coretest {
namespace {

using Bytes = std::string;

// Looked up at each call because the fixture renews the services for every test; a pointer kept
// across tests could be stale.
FileManager* files() { return TemplateSingleton<FileManager>::GetInstance(); }

class LevelFiles : public CoreTest {};

TEST_F(LevelFiles, FileNamesFollowTypeAndNumber) {
    // The number is padded with zeros to five digits but never cut, so 123456 keeps all six. A
    // type outside the table, such as 5 or -1, gives a name without a letter.
    EXPECT_EQ(FileManager::MapFileName(MapType::Normal, 7), "mapData/N_00007");
    EXPECT_EQ(FileManager::MapFileName(MapType::Boss, 123456), "mapData/B_123456");
    EXPECT_EQ(FileManager::MapFileName(MapType::Gold, 16), "mapData/G_00016");
    EXPECT_EQ(FileManager::MapFileName(MapType::Mini, 1), "mapData/M_00001");
    EXPECT_EQ(FileManager::MapFileName(5, 12), "mapData/00012");
    EXPECT_EQ(FileManager::MapFileName(-1, 12), "mapData/00012");
    EXPECT_EQ(FileManager::StageFileName(12), "mapData/S_00012");

    // Reading by type and number resolves against the packaged assets.
    put(assets / "mapData/00012", Bytes("\x01\x05\x00\x01", 4));
    std::unique_ptr<MapFileData> map(files()->ReadMapFile(5, 12));
    ASSERT_TRUE(map);
    // The header bytes 01 05 00 01 are kind 1, then 05 00 as a 16-bit value, which is 5, then size
    // 1.
    EXPECT_EQ(map->BossHp, 5);
}

TEST_F(LevelFiles, MapFileIsWrittenByteForByteAndReadsBack) {
    MapFileData map;
    map.BossKind = 3;
    map.BossHp = 300;
    map.MapSize = 2;
    map.cellX = {0, 25};
    map.cellY = {17, 3};
    map.blockValue = {10709, 50000};
    ASSERT_TRUE(files()->WriteMapFile(MapType::Boss, 42, &map));

    // The header is kind 03, hit points 2C 01 (300 is 0x012C) and size 02. Each record is x, y and
    // a 16-bit value: 10709 is 0x29D5, stored as D5 29, and 50000 is 0xC350, stored as 50 C3. The
    // explicit length of 12 is needed because the text contains a zero byte, where a plain C
    // string would end.
    EXPECT_EQ(get(assets / "mapData/B_00042"), Bytes("\x03\x2C\x01\x02"
                                                     "\x00\x11\xD5\x29"
                                                     "\x19\x03\x50\xC3",
                                                     12));
    std::unique_ptr<MapFileData> back(files()->ReadMapFile("mapData/B_00042"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->BossKind, 3);
    EXPECT_EQ(back->BossHp, 300);
    EXPECT_EQ(back->MapSize, 2);
    EXPECT_EQ(back->cellX, map.cellX);
    EXPECT_EQ(back->cellY, map.cellY);
    EXPECT_EQ(back->blockValue, map.blockValue);
}

TEST_F(LevelFiles, MapFileLengthsAndSignedFields) {
    struct Case {
        const char* what;
        Bytes bytes;
        bool readable;
        size_t records;
    };
    // A file of 4 to 65536 bytes is readable and yields (size - 4) / 4 records, rounded down and
    // capped at 676. For example, 15 bytes give 11 / 4 = 2 records and the last three bytes are
    // dropped, while 65536 bytes would give 16383 and are cut to 676.
    const Case cases[] = {
        {"empty", Bytes(), false, 0},
        {"three bytes", Bytes("\x00\x00\x00", 3), false, 0},
        {"header only", Bytes("\x01\x00\x00\x00", 4), true, 0},
        {"partial record", Bytes("\x01\x00\x00\x00\x01\x02\x03", 7), true, 0},
        {"two records and three bytes", Bytes(4 + 8 + 3, '\x01'), true, 2},
        // At most one record per cell of the largest grid (26 x 26) is read.
        {"a record per cell", Bytes(4 + 4 * 676, '\x01'), true, 676},
        {"1,000 records on one cell", Bytes(4 + 4 * 1000, '\x01'), true, 676},
        // No level file is near 64 KiB; a larger one is unreadable.
        {"64 KiB", Bytes(64 * 1024, '\x01'), true, 676},
        {"a byte over 64 KiB", Bytes(64 * 1024 + 1, '\x01'), false, 0},
        {"100,000 records", Bytes(4 + 4 * 100000, '\x01'), false, 0},
    };
    for (const Case& c : cases) {
        put(assets / "mapData/N_00001", c.bytes);
        // A new capture per case, so the counts below start from zero.
        engine::testing::LogCapture log;
        std::unique_ptr<MapFileData> map(files()->ReadMapFile(MapType::Normal, 1));
        // The warning starts above 4 + 4 * 676 = 2708 bytes. A file of exactly that size is read
        // whole and logs nothing, and one that is too large to read logs the size message alone.
        EXPECT_EQ(log.count("FileManager: mapData/N_00001 holds more than 676 block records; the rest are skipped"),
                  c.readable && c.bytes.size() > 4 + 4 * 676 ? 1u : 0u)
            << c.what;
        EXPECT_EQ(log.count("FileManager: mapData/N_00001 is larger than 65536 bytes; it is not read"),
                  c.bytes.size() > 64 * 1024 ? 1u : 0u)
            << c.what;
        ASSERT_EQ(map != nullptr, c.readable) << c.what;
        // The three lists run in parallel, one entry in each per record, so their lengths must
        // agree.
        if (map) {
            EXPECT_EQ(map->cellX.size(), c.records) << c.what;
            EXPECT_EQ(map->cellY.size(), c.records) << c.what;
            EXPECT_EQ(map->blockValue.size(), c.records) << c.what;
        }
    }
    EXPECT_EQ(files()->ReadMapFile(MapType::Normal, 2), nullptr);  // no file

    // Bytes are signed, the 16-bit fields unsigned.
    put(assets / "mapData/N_00003", Bytes("\x80\xFF\xFF\xFE"
                                          "\xFF\x81\xFF\xFF",
                                          8));
    std::unique_ptr<MapFileData> map(files()->ReadMapFile(MapType::Normal, 3));
    ASSERT_TRUE(map);
    // 0x80 reads as -128, FF FF as 65535 and 0xFE as -2; in the record, 0xFF is -1 and 0x81 is
    // -127.
    EXPECT_EQ(map->BossKind, -128);
    EXPECT_EQ(map->BossHp, 65535);
    EXPECT_EQ(map->MapSize, -2);
    EXPECT_EQ(map->cellX[0], -1);
    EXPECT_EQ(map->cellY[0], -127);
    EXPECT_EQ(map->blockValue[0], 65535);
}

TEST_F(LevelFiles, ValuesBeyondAFieldLoseTheirHighBits) {
    MapFileData map;
    map.BossHp = 70000;
    map.MapSize = 200;
    map.cellX = {130};
    map.cellY = {5};
    map.blockValue = {65536 + 10101};
    // Values that do not fit are cut to the field's width, and the write still succeeds.
    ASSERT_TRUE(files()->WriteMapFile("mapData/N_00009", &map));
    std::unique_ptr<MapFileData> back(files()->ReadMapFile(MapType::Normal, 9));
    ASSERT_TRUE(back);
    // 70000 is 0x11170, so the 16 bits kept are 0x1170, or 4464. The one-byte fields are read back
    // signed: 200 becomes -56 and 130 becomes -126.
    EXPECT_EQ(back->BossHp, 70000 - 65536);
    EXPECT_EQ(back->MapSize, 200 - 256);
    EXPECT_EQ(back->cellX[0], 130 - 256);
    EXPECT_EQ(back->blockValue[0], 10101);

    StageFileData stage;
    stage.mapType = {1};
    stage.mapNumber = {-7};
    stage.enemyMask = {0x11F};
    stage.MaxNum = {300};
    stage.BalSped = {-1};
    ASSERT_TRUE(files()->WriteStageFile(1, &stage));
    std::unique_ptr<StageFileData> s(files()->ReadStageFile(1));
    ASSERT_TRUE(s);
    // The map number has four bytes and keeps its sign. The last three fields are single unsigned
    // bytes, unlike the map file's: 300 keeps 300 - 256 = 44, and -1 reads back as 255.
    EXPECT_EQ(s->mapNumber[0], -7);
    EXPECT_EQ(s->enemyMask[0], 0x1F);
    EXPECT_EQ(s->MaxNum[0], 44);
    EXPECT_EQ(s->BalSped[0], 255);
}

TEST_F(LevelFiles, StageFileIsWrittenByteForByteWithUnalignedMapNumbers) {
    StageFileData stage;
    stage.Star1 = 1000;
    stage.Star2 = 70000;
    stage.Star3 = -2;
    stage.mapType = {MapType::Normal, MapType::Boss};
    stage.mapNumber = {566, 0x01020304};
    stage.enemyMask = {0x1F, 0};
    stage.MaxNum = {3, 0};
    stage.BalSped = {21, 30};
    ASSERT_TRUE(files()->WriteStageFile(12, &stage));

    // Three 4-byte star values come first, then per wave a type byte, a 4-byte map number and
    // three single bytes: 12 + 2 * 8 = 28. The map numbers start at offsets 13 and 21, neither a
    // multiple of four, so they cannot be accessed as aligned integers. 0x01020304 makes the byte
    // order visible as 04 03 02 01.
    const Bytes expected(
        "\xE8\x03\x00\x00"
        "\x70\x11\x01\x00"
        "\xFE\xFF\xFF\xFF"
        "\x00"
        "\x36\x02\x00\x00"
        "\x1F\x03\x15"
        "\x01"
        "\x04\x03\x02\x01"
        "\x00\x00\x1E",
        28);
    EXPECT_EQ(get(assets / "mapData/S_00012"), expected);

    std::unique_ptr<StageFileData> back(files()->ReadStageFile(12));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Star1, 1000);
    EXPECT_EQ(back->Star2, 70000);
    EXPECT_EQ(back->Star3, -2);
    EXPECT_EQ(back->mapType, stage.mapType);
    EXPECT_EQ(back->mapNumber, stage.mapNumber);
    EXPECT_EQ(back->enemyMask, stage.enemyMask);
    EXPECT_EQ(back->MaxNum, stage.MaxNum);
    EXPECT_EQ(back->BalSped, stage.BalSped);
}

// The wave count is (size - 12) / 8 rounded down: 19 bytes give none, 20 give one and 35 give two.
// There is no separate cap on waves, so 65536 bytes give 8190.
TEST_F(LevelFiles, StageFileLengths) {
    // clang-format off
    const struct { size_t size; bool readable; size_t waves; } cases[] = {
        {0, false, 0}, {11, false, 0}, {12, true, 0}, {19, true, 0}, {20, true, 1}, {35, true, 2},
        // clang-format on
        // No level file is near 64 KiB; a larger one is unreadable.
        {64 * 1024, true, (64 * 1024 - 12) / 8},
        {64 * 1024 + 1, false, 0},
    };
    for (const auto& c : cases) {
        put(assets / "mapData/S_00002", Bytes(c.size, '\x02'));
        std::unique_ptr<StageFileData> stage(files()->ReadStageFile("mapData/S_00002"));
        ASSERT_EQ(stage != nullptr, c.readable) << c.size;
        if (stage) {
            EXPECT_EQ(stage->mapType.size(), c.waves) << c.size;
            EXPECT_EQ(stage->BalSped.size(), c.waves) << c.size;
        }
    }
    EXPECT_EQ(files()->ReadStageFile(3), nullptr);
}

TEST_F(LevelFiles, FailedWriteKeepsThePreviousFileAndReportsIt) {
    MapFileData map;
    map.BossHp = 1;
    ASSERT_TRUE(files()->WriteMapFile(MapType::Normal, 1, &map));
    const Bytes before = get(assets / "mapData/N_00001");

    map.cellX.assign(100, 1);
    map.cellY.assign(100, 1);
    map.blockValue.assign(100, 10001);
    // The new content needs 4 + 4 * 100 = 404 bytes, so a limit of 16 makes the write fail part
    // way.
    bool written = withFileSizeLimit(16, [&] { return files()->WriteMapFile(MapType::Normal, 1, &map); });
    EXPECT_FALSE(written);
    // Writing straight over the old file would already have destroyed it at this point.
    EXPECT_EQ(get(assets / "mapData/N_00001"), before);
    // The one entry is the old file; a temporary file left behind by the failed write would make
    // it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(assets / "mapData"), {}), 1);

    // A folder that does not exist cannot be written either.
    StageFileData stage;
    EXPECT_FALSE(files()->WriteStageFile("noFolder/S_00001", &stage));
}

}  // namespace
}  // namespace coretest
