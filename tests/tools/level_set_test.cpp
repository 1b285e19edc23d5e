#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <string>

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "core/FileManager.h"
#include "core/MetaInfo.h"
#include "engine/base/ref_ptr.h"
#include "engine/headless/harness.h"
#include "engine/nodes/body_sprite.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/application.h"
#include "gameplay/GameScene.h"
#include "gameplay/PlayerStatus.h"
#include "tools/levelgen/level_set.h"

namespace {

namespace fs = std::filesystem;
using namespace levelgen;

FileManager* files() { return TemplateSingleton<FileManager>::GetInstance(); }

class QuietApp : public engine::Application {
public:
    bool onLaunch() override { return true; }
};

class LevelSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name keep tests that run at the same time in separate
        // processes out of each other's folders.
        base = fs::temp_directory_path() / ("pellastra-tools-" + std::to_string(::getpid()) + "-" + info->name());
        // A run that was killed leaves its folder behind, and a process id can come round again.
        // Leftover files would upset the file count and the tree hash, so the folder starts empty.
        fs::remove_all(base);
        fs::create_directories(base);
    }
    void TearDown() override { fs::remove_all(base); }

    // Generates the set into base / name and points the resource root there.
    fs::path Generate(const std::string& name) {
        fs::path out = base / name;
        std::string error;
        // An ASSERT cannot be used here, because it returns without a value and this function
        // returns a path. A failed write is recorded and the test goes on.
        EXPECT_TRUE(WriteLevelSet(BuildLevelSet(), out.string(), &error)) << error;
        engine::FileUtils::setResourceRoot(out.string());
        return out;
    }

    // A headless engine over the asset root, for a play that the test drives by hand.
    std::unique_ptr<engine::testing::Harness> Launch(const fs::path& assets) {
        engine::testing::HarnessOptions options;
        options.resourceRoot = assets.string();
        options.writablePath = (base / "writable").string();
        options.makeApplication = [] { return std::make_unique<QuietApp>(); };
        auto harness = std::make_unique<engine::testing::Harness>(options);
        EXPECT_TRUE(harness->launch());
        return harness;
    }

    // FNV-1a over every file name and its bytes, in name order.
    static uint64_t TreeHash(const fs::path& dir, size_t* count) {
        // Directory iteration has no fixed order. The sorted map makes the hash depend on names
        // and contents alone, so two folders written in a different order still match.
        std::map<std::string, std::string> contents;
        for (const auto& entry : fs::directory_iterator(dir)) {
            std::ifstream in(entry.path(), std::ios::binary);
            contents[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
        }
        uint64_t h = 0xCBF29CE484222325ull;
        auto mix = [&](const std::string& s) {
            for (unsigned char c : s) h = (h ^ c) * 0x100000001B3ull;
            // One extra step ends each string. Without it the name "ab" with contents "c" would
            // hash the same as the name "a" with contents "bc".
            h = (h ^ 0xFF) * 0x100000001B3ull;
        };
        for (const auto& [name, bytes] : contents) {
            mix(name);
            mix(bytes);
        }
        *count = contents.size();
        return h;
    }

    fs::path base;
};

// Each block is {column, row, value}, split into the three parallel arrays that a map file holds.
// mapSize is a size index and not a cell count: index 0 is the 18-cell grid.
MapFileData MapOf(int mapSize, std::initializer_list<std::array<int, 3>> blocks) {
    MapFileData map;
    map.MapSize = mapSize;
    for (const auto& b : blocks) {
        map.cellX.push_back(b[0]);
        map.cellY.push_back(b[1]);
        map.blockValue.push_back(b[2]);
    }
    return map;
}

// A row of invincible blocks at row 4 of an 18-cell grid, open from column
// gapStart (even) for gapWidth cells, below a normal block at (targetX, 10).
MapFileData WallWithGap(int gapStart, int gapWidth, int targetX) {
    // 10001 is a normal block of colour 0 with 1 hit point.
    MapFileData map = MapOf(0, {{targetX, 10, 10001}});
    auto wall = [&](int x) {
        map.cellX.push_back(x);
        map.cellY.push_back(4);
        map.blockValue.push_back(BlockValue::Invincible);
    };
    // Blocks are two cells wide, so gapStart 8 puts them at columns 0, 2, 4 and 6 and covers 0 to
    // 7. An odd gapStart would let the last block reach into the gap.
    for (int x = 0; x < gapStart; x += 2) wall(x);
    // The bound keeps the last block inside the grid. With a gap of 1 at column 8 the blocks start
    // at 9, 11, 13 and 15, which leaves column 17 open as a second one-cell gap. With a gap of 2
    // they start at 10 and close the row up to column 17.
    for (int x = gapStart + gapWidth; x + 2 <= 18; x += 2) wall(x);
    return map;
}

TEST_F(LevelSetTest, MapChecksCatchBlocksOutsideTheGridAndSealedBlocks) {
    struct Case {
        const char* what;
        MapFileData map;
        bool fits, reachable;
    };
    const Case cases[] = {
        {"2x1 at the last column pair", MapOf(0, {{16, 17, 10101}}), true, true},
        {"2x1 across the right edge", MapOf(0, {{17, 3, 10101}}), false, true},
        {"gold in the last column", MapOf(0, {{17, 3, BlockValue::Gold}}), true, true},
        {"row above the grid", MapOf(1, {{0, 22, 10101}}), false, false},
        {"negative column", MapOf(2, {{-1, 0, 20000}}), false, true},
        {"overlapping blocks", MapOf(0, {{4, 4, 10101}, {5, 4, 30000}}), false, true},
        {"size index 3", MapOf(3, {{0, 0, 10101}}), false, false},
        {"unknown block value", MapOf(0, {{0, 0, 60000}}), false, true},
        {"sealed by a full wall", WallWithGap(8, 0, 8), true, false},
        {"one-cell gaps are too narrow", WallWithGap(8, 1, 8), true, false},
        {"two-cell gap lets the ball through", WallWithGap(8, 2, 0), true, true},
        {"walled in on every side",
         MapOf(0, {{8, 10, 10001},
                   {6, 9, 40000},
                   {8, 9, 40000},
                   {10, 9, 40000},
                   {6, 10, 40000},
                   {10, 10, 40000},
                   {6, 11, 40000},
                   {8, 11, 40000},
                   {10, 11, 40000}}),
         true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BlocksFitGrid(c.map), c.fits) << c.what;
        EXPECT_EQ(CountedBlocksReachable(c.map), c.reachable) << c.what;
    }
}

// Rows of invincible blocks in every third slot of a 22-cell grid, as the
// generator lays them: columns 0, 6, 14 and 20, with gaps four and six cells
// wide between them.
MapFileData InvincibleRows(std::initializer_list<int> rows) {
    MapFileData map = MapOf(1, {});
    for (int row : rows)
        for (int x : {0, 6, 14, 20}) {
            map.cellX.push_back(x);
            map.cellY.push_back(row);
            map.blockValue.push_back(BlockValue::Invincible);
        }
    return map;
}

TEST_F(LevelSetTest, BallsAboveInvincibleRowsMustComeDownAgain) {
    struct Case {
        const char* what;
        MapFileData map;
        bool comesDown;
    };
    const Case cases[] = {
        {"no invincible block", MapOf(0, {{4, 4, 10101}}), true},
        {"one row", InvincibleRows({12}), true},
        // An 11.25° ball crosses the corridor between the rows in one run
        // from wall to wall, and meets the lower row where the upper row's
        // mirror image stands: a block, as the rows are in step.
        {"two rows in step six rows apart", InvincibleRows({8, 14}), false},
        {"a row without gaps", WallWithGap(8, 0, 8), false},
        {"size index 3", MapOf(3, {{0, 4, BlockValue::Invincible}}), false},
    };
    for (const Case& c : cases) EXPECT_EQ(BallsComeDownPastInvincibleBlocks(c.map), c.comesDown) << c.what;
}

TEST_F(LevelSetTest, EveryFileReadsBackPlayable) {
    fs::path out = Generate("set");
    const std::vector<int> gold = GoldStageNumbers();
    ASSERT_EQ(gold.size(), 75u);
    EXPECT_EQ(gold.front(), 16);
    EXPECT_EQ(gold.back(), 2976);

    // Values as the level editor writes them: colours 0..7 and 1..9 hit
    // points for normal blocks, the bare base value for every other kind.
    auto checkMap = [](const MapFileData& map, const std::string& name) {
        EXPECT_TRUE(BlocksFitGrid(map)) << name;
        EXPECT_TRUE(CountedBlocksReachable(map)) << name;
        for (int v : map.blockValue) {
            bool normal =
                BlockValue::IsKind(v, BlockValue::Normal) && v % 10000 / 100 <= 7 && v % 100 >= 1 && v % 100 <= 9;
            bool plain = v == BlockValue::Bomb || v == BlockValue::Missile || v == BlockValue::Invincible ||
                         v == BlockValue::Gold;
            EXPECT_TRUE(normal || plain) << name << " " << v;
        }
    };
    for (int n = 1; n <= kNormalMapCount; ++n) {
        std::unique_ptr<MapFileData> map(files()->ReadMapFile(MapType::Normal, n));
        ASSERT_TRUE(map) << n;
        checkMap(*map, "N_" + std::to_string(n));
        EXPECT_EQ(map->BossHp, 0) << n;
        EXPECT_GT(std::count_if(map->blockValue.begin(), map->blockValue.end(), IsCountedBlock), 0) << n;
    }
    int goldBlocks = 0;
    for (int n : gold) {
        std::unique_ptr<MapFileData> map(files()->ReadMapFile(MapType::Gold, n));
        ASSERT_TRUE(map) << n;
        checkMap(*map, "G_" + std::to_string(n));
        EXPECT_EQ(map->BossHp, 0);
        // Gold to collect, and counted blocks that keep the stage open meanwhile.
        int here = static_cast<int>(std::count_if(map->blockValue.begin(), map->blockValue.end(),
                                                  [](int v) { return BlockValue::IsKind(v, BlockValue::Gold); }));
        EXPECT_GE(here, 20) << n;
        goldBlocks += here;
        EXPECT_GT(std::count_if(map->blockValue.begin(), map->blockValue.end(), IsCountedBlock), 0) << n;
    }
    EXPECT_EQ(files()->ReadMapFile(MapType::Gold, 17), nullptr);

    std::set<int> bossMapsNamed;
    int bossWaves = 0, speedEarly = 0, speedLate = 0, cellsEarly = 0, cellsLate = 0;
    int kindsSeen = 0;  // bit per block kind base 1..5
    for (int s = 1; s <= kStageCount; ++s) {
        std::unique_ptr<StageFileData> stage(files()->ReadStageFile(s));
        ASSERT_TRUE(stage) << s;
        const size_t waves = stage->mapType.size();
        ASSERT_GE(waves, 1u) << s;
        ASSERT_LE(waves, 5u) << s;
        EXPECT_LT(0, stage->Star1) << s;
        EXPECT_LT(stage->Star1, stage->Star2) << s;
        EXPECT_LT(stage->Star2, stage->Star3) << s;
        int clearScore = 0;
        for (size_t k = 0; k < waves; ++k) {
            const int type = stage->mapType[k];
            ASSERT_TRUE(type == MapType::Normal || type == MapType::Boss) << s;
            std::unique_ptr<MapFileData> map(files()->ReadMapFile(type, stage->mapNumber[k]));
            ASSERT_TRUE(map) << "stage " << s << " wave " << k;
            EXPECT_EQ(type == MapType::Boss, map->BossHp > 0) << s;
            if (type == MapType::Boss) {
                checkMap(*map, "B_" + std::to_string(stage->mapNumber[k]));
                bossMapsNamed.insert(stage->mapNumber[k]);
                ++bossWaves;
                EXPECT_TRUE(map->BossKind >= 0 && map->BossKind <= 4) << s;
                EXPECT_TRUE(map->BossHp >= 5 && map->BossHp <= 80) << s;
            }
            for (int v : map->blockValue)
                for (int kind = 1; kind <= 5; ++kind)
                    if (BlockValue::IsKind(v, kind * 10000)) kindsSeen |= 1 << kind;
            clearScore += ClearScore(*map);
            EXPECT_LE(stage->enemyMask[k], 31) << s;
            EXPECT_EQ(stage->enemyMask[k] == 0, stage->MaxNum[k] == 0) << s;
            EXPECT_TRUE(stage->BalSped[k] >= 15 && stage->BalSped[k] <= 30) << s;
            const int side = GridSide(map->MapSize);
            if (s <= 300) speedEarly += stage->BalSped[k], cellsEarly += side;
            if (s > kStageCount - 300) speedLate += stage->BalSped[k], cellsLate += side;
        }
        if (s < 10) {
            EXPECT_EQ(stage->enemyMask[0], 0) << s;
            EXPECT_LE(stage->Star3, clearScore) << s;  // clearing the stage earns every star
        }
    }
    EXPECT_EQ(kindsSeen, 0b111110);  // normal, gold, invincible, bomb and missile all appear
    EXPECT_GT(bossWaves, 100);
    EXPECT_GT(speedLate, speedEarly);
    EXPECT_GT(cellsLate, cellsEarly);
    EXPECT_GT(goldBlocks, 75 * 40);

    // Every boss map is named by a stage, and nothing else lies in the folder.
    EXPECT_EQ(static_cast<int>(bossMapsNamed.size()), BossMapCount());
    EXPECT_EQ(*bossMapsNamed.rbegin(), BossMapCount());
    size_t count = 0;
    TreeHash(out / "mapData", &count);
    EXPECT_EQ(count, static_cast<size_t>(kNormalMapCount + 75 + BossMapCount() + kStageCount));
}

// A boss sways along its line from one side of the field to the other and
// throws an obstacle up to half an obstacle plus half its own width from its
// centre; the obstacle's box reaches its half diagonal further. No block of a
// boss map, placed as the play places it, may lie within that reach.
TEST_F(LevelSetTest, EveryBossMapKeepsItsBlocksOutOfTheBossThrows) {
    const auto harness = Launch(Generate("set"));
    engine::RefPtr<GameScene> play(GameScene::create());
    ASSERT_TRUE(play);

    const MetaInfo* meta = MetaInfo::GetInstance();
    const engine::Size obstacle = meta->enemySize;
    const float corner = std::hypot(obstacle.width / 2, obstacle.height / 2);
    int blocks = 0;
    for (int n = 1; n <= BossMapCount(); ++n) {
        std::unique_ptr<MapFileData> map(files()->ReadMapFile(MapType::Boss, n));
        ASSERT_TRUE(map) << n;
        ASSERT_TRUE(map->BossKind >= 0 && map->BossKind <= 4) << n;
        play->ClearObject(true);
        const int wave = n - 1;
        play->SetWaveData(wave, map.get(), 21, 0, 0);
        play->waveIndex = wave;
        play->SetWave(wave);
        ASSERT_EQ(play->blocks.size(), map->blockValue.size()) << "B_" << n;

        const engine::Size boss = meta->bossSizes[map->BossKind];
        const float reach = obstacle.width / 2 + boss.width / 2 + corner;
        const float line = meta->bossPosition.y;
        const float left = boss.width / 2, right = meta->fieldSize.width - boss.width / 2;
        for (engine::BodySprite* block : play->blocks) {
            const auto* status = reinterpret_cast<const BlockStatus*>(block->body()->GetUserData().pointer);
            ASSERT_TRUE(status);
            const engine::Vec2 low = play->GetBlockPositionFromIndex(status->cell);
            const engine::Vec2 high =
                play->GetBlockPositionFromIndex(status->cell + engine::Vec2(status->size.width, status->size.height));
            // The block's nearest point to the boss's line.
            const float dx = std::max({low.x - right, left - high.x, 0.f});
            const float dy = std::max({low.y - line, line - high.y, 0.f});
            EXPECT_GT(std::hypot(dx, dy), reach)
                << "B_" << n << " block at (" << status->cell.x << ", " << status->cell.y << ")";
            ++blocks;
        }
    }
    EXPECT_GT(blocks, BossMapCount() * 10);  // the maps still hold blocks to break
}

// Once every block a ball can break is gone, only the invincible blocks, the
// side walls and the ceiling turn it, and the play re-aims it after every
// bounce but off a side wall to the middle of its direction sector: so it
// keeps one of four directions for ever. In every generated normal map such
// a ball, in each of them, comes down past the lowest invincible row again:
// in the play's own world, with the map's invincible blocks as the play reads
// and places them, the contact rules, and the frame loop's re-aim. (Over a
// boss map's row the boss sways across the field and meets the ball, and its
// death ends the wave.)
TEST_F(LevelSetTest, EveryBallAboveAMapsInvincibleRowsComesDownInThePlay) {
    // The build's asset root holds the set as a fresh run writes it (see below).
    const auto harness = Launch(PELLASTRA_ASSET_DIR);
    engine::RefPtr<GameScene> play(GameScene::create());
    ASSERT_TRUE(play);

    constexpr float kPtm = 32.f;
    constexpr float kPi = std::numbers::pi_v<float>;
    constexpr float kSpeeds[] = {17.f, 30.f};  // a wave's first speed, and one after a few speed-ups
    constexpr int kFrames = 10800;             // three minutes of play
    constexpr float kStartStep = 24;           // pixels between the starts along a block's top
    const MetaInfo* meta = MetaInfo::GetInstance();
    const float radius = meta->ballRadius;
    int wave = 0, maps = 0;
    for (int n = 1; n <= kNormalMapCount; ++n) {
        std::unique_ptr<MapFileData> map(files()->ReadMapFile(MapType::Normal, n));
        ASSERT_TRUE(map) << n;
        // The other blocks are left out: they break in play.
        MapFileData rows = *map;
        rows.cellX.clear();
        rows.cellY.clear();
        rows.blockValue.clear();
        for (size_t k = 0; k < map->blockValue.size(); ++k)
            if (BlockValue::IsKind(map->blockValue[k], BlockValue::Invincible)) {
                rows.cellX.push_back(map->cellX[k]);
                rows.cellY.push_back(map->cellY[k]);
                rows.blockValue.push_back(map->blockValue[k]);
            }
        if (rows.blockValue.empty()) continue;
        ++maps;
        play->ClearObject(true);
        play->SetWaveData(wave, &rows, 21, 0, 0);
        play->waveIndex = wave;
        play->SetWave(wave);
        ++wave;
        ASSERT_EQ(play->blocks.size(), rows.blockValue.size()) << "N_" << n;

        // Balls leaving each block's top upward, in each of the four
        // directions of a sector's middle.
        struct Start {
            float x, y, angle;
        };
        std::vector<Start> starts;
        float lowest = meta->fieldSize.height;
        for (engine::BodySprite* block : play->blocks) {
            const auto* status = reinterpret_cast<const BlockStatus*>(block->body()->GetUserData().pointer);
            const engine::Vec2 low = play->GetBlockPositionFromIndex(status->cell);
            const engine::Vec2 high =
                play->GetBlockPositionFromIndex(status->cell + engine::Vec2(status->size.width, status->size.height));
            lowest = std::min(lowest, low.y);
            for (int sector = 0; sector < meta->angleSectorCount / 4; ++sector) {
                const float a = (sector + 0.5f) * meta->angleSectorWidth;
                for (float x = low.x - radius; x <= high.x + radius; x += kStartStep)
                    if (x > radius && x < meta->fieldSize.width - radius)
                        for (float angle : {a, kPi - a}) starts.push_back({x, high.y + radius + 1, angle});
            }
        }
        for (float speed : kSpeeds)
            for (size_t first = 0; first < starts.size(); first += 100) {
                std::map<b2Body*, const Start*> above;
                for (size_t i = first; i < std::min(starts.size(), first + 100); ++i) {
                    const Start& s = starts[i];
                    ASSERT_TRUE(play->SetBall({s.x, s.y}, {speed * std::cos(s.angle), speed * std::sin(s.angle)}, 1,
                                              false, 1, false));
                    above[play->balls.back()->body()] = &s;
                }
                for (int frame = 0; frame < kFrames && !above.empty(); ++frame) {
                    play->world->Step(1.f / 60, 6, 2);
                    for (engine::BodySprite* ball : play->balls) {
                        b2Body* body = ball->body();
                        auto* status = reinterpret_cast<BallStatus*>(body->GetUserData().pointer);
                        if (status->reviseAngle) {
                            status->reviseAngle = false;
                            body->SetLinearVelocity(speed * GameScene::RevisionAngle(body->GetLinearVelocity()));
                        }
                        if (body->IsEnabled() && body->GetPosition().y * kPtm < lowest - radius) {
                            above.erase(body);
                            body->SetEnabled(false);  // on its way down: out of the world's work
                        }
                    }
                }
                for (const auto& [body, s] : above)
                    ADD_FAILURE() << "N_" << n << ": a ball at speed " << speed << " from (" << s->x << ", " << s->y
                                  << ") at " << s->angle * 180 / kPi << "° stays above the invincible rows";
                play->ClearObject(false);
            }
    }
    EXPECT_GT(maps, 100);  // invincible rows still stand in many maps
}

TEST_F(LevelSetTest, FirstStageIsOneSmallWaveOfFragileBlocks) {
    Generate("set");
    std::unique_ptr<StageFileData> stage(files()->ReadStageFile(1));
    ASSERT_TRUE(stage);
    ASSERT_EQ(stage->mapType.size(), 1u);
    EXPECT_EQ(stage->mapType[0], MapType::Normal);
    EXPECT_EQ(stage->enemyMask[0], 0);
    EXPECT_EQ(stage->MaxNum[0], 0);
    std::unique_ptr<MapFileData> map(files()->ReadMapFile(MapType::Normal, stage->mapNumber[0]));
    ASSERT_TRUE(map);
    EXPECT_EQ(map->MapSize, 0);
    EXPECT_EQ(map->BossHp, 0);
    const size_t blocks = map->blockValue.size();
    EXPECT_GE(blocks, 6u);
    EXPECT_LE(blocks, 30u);
    for (size_t k = 0; k < blocks; ++k) {
        const int v = map->blockValue[k];
        EXPECT_TRUE(BlockValue::IsKind(v, BlockValue::Normal) && v % 100 == 1) << v;
        EXPECT_LE(v % 10000 / 100, 7);
        EXPECT_GE(map->cellY[k], 4);  // clear of the paddle's launch
    }
    // Every block has one hit point and is worth 50, so the third star needs the whole wave
    // cleared: 6 blocks ask for 300, 30 blocks for 1500.
    EXPECT_EQ(stage->Star3, static_cast<int>(blocks) * 50);
}

TEST_F(LevelSetTest, TheFirstTwoHundredStagesMeetEveryBossAndObstacleKind) {
    // Works on the set in memory, so no folder or resource root is involved.
    const LevelSet set = BuildLevelSet();
    int bossKinds = 0, obstacleKinds = 0, thrownKinds = 0;
    for (int s = 1; s <= 200; ++s) {
        // Stage and map numbers start at 1 and the vectors at 0, hence the - 1 here and for
        // bossMaps.
        const StageFileData& stage = set.stages[s - 1];
        for (size_t k = 0; k < stage.mapType.size(); ++k) {
            // A mask counts only if the wave may really send obstacles out, which takes a MaxNum
            // above 0.
            const int mask = stage.MaxNum[k] > 0 ? stage.enemyMask[k] : 0;
            obstacleKinds |= mask;
            if (stage.mapType[k] != MapType::Boss) continue;
            const MapFileData& map = set.bossMaps[stage.mapNumber[k] - 1];
            bossKinds |= 1 << map.BossKind;
            thrownKinds |= stage.enemyMask[k];  // a boss throws whatever the wave allows
            EXPECT_NE(stage.enemyMask[k], 0) << s;
        }
    }
    // One bit for each of the kinds 0 to 4.
    EXPECT_EQ(bossKinds, 0b11111);
    EXPECT_EQ(obstacleKinds, 0b11111);
    EXPECT_EQ(thrownKinds, 0b11111);
}

TEST_F(LevelSetTest, RunsWriteIdenticalTreesAndTheBuildPackagesThem) {
    size_t first = 0, second = 0, packaged = 0;
    // The hash covers names inside mapData and not the path to it, so the different parent folders
    // do not show in the result.
    uint64_t a = TreeHash(Generate("first") / "mapData", &first);
    uint64_t b = TreeHash(Generate("second") / "mapData", &second);
    EXPECT_EQ(a, b);
    EXPECT_EQ(first, second);
    EXPECT_GT(first, 3000u);
    // The build's asset root holds the same set, so it is current.
    EXPECT_EQ(TreeHash(fs::path(PELLASTRA_ASSET_DIR) / "mapData", &packaged), a);
    // Tells a missing or extra file apart from changed contents when the hash check fails.
    EXPECT_EQ(packaged, first);
}

TEST_F(LevelSetTest, AnUnwritableFolderIsReported) {
    fs::path blocker = base / "file";
    // A plain file stands where the output folder should go, so creating mapData beneath it must
    // fail, even for a user whom permission bits would not stop. The temporary stream closes at
    // the end of this statement, so the file exists before the write is tried.
    std::ofstream(blocker) << "x";
    std::string error;
    EXPECT_FALSE(WriteLevelSet(LevelSet{}, blocker.string(), &error));
    EXPECT_NE(error.find("mapData"), std::string::npos) << error;
}

}  // namespace
