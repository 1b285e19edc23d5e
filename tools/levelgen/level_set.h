#pragma once
// The game's level data: the normal, gold and boss maps and the 3000 stage
// files, made from fixed seeds so that every run on every machine builds the
// same records and writes the same bytes.

#include <string>
#include <utility>
#include <vector>

#include "core/MapFileData.h"
#include "core/StageFileData.h"

namespace levelgen {

constexpr int kNormalMapCount = 566;
constexpr int kStageCount = 3000;

// Every tenth stage from the twentieth on ends with a boss wave.
bool IsBossStage(int stage);
// The boss map a boss stage names (1, 2, … in stage order); 0 for other stages.
int BossMapNumber(int stage);
int BossMapCount();
// The gold stages: s in 1..3000 with s % 40 == 16; each has a gold map of its number.
std::vector<int> GoldStageNumbers();

// 18, 22 or 26 cells for size index 0, 1, 2; 0 for any other index.
int GridSide(int mapSize);
// Columns a block value covers: 1 for gold, 2 for every other kind, 0 for no block.
int BlockWidth(int value);
// Normal, bomb and missile blocks keep a wave open until they are destroyed.
bool IsCountedBlock(int value);
// The points for clearing a wave of this map: its counted blocks, or the boss alone.
int ClearScore(const MapFileData& map);
// Whether every block lies inside the grid and no two blocks share a cell.
bool BlocksFitGrid(const MapFileData& map);
// Whether a ball entering from below the board can touch every counted block.
// Only invincible blocks stand in its way (all others break), and it needs a
// passage two cells wide.
bool CountedBlocksReachable(const MapFileData& map);
// Whether every ball above the invincible blocks comes down past them again.
// Once all else is broken, the play's re-aiming keeps a ball to one of four
// directions (±cos a, ±sin a), a = 11.25°, 33.75°, 56.25° or 78.75°, as it
// bounces off the blocks, the side walls and the ceiling; a layout fails when
// some ball in one of them stays above the lowest block for 30 bounces off a
// block's top, at its own size or a little larger or smaller. False for a
// size index without a grid.
bool BallsComeDownPastInvincibleBlocks(const MapFileData& map);

void MakeNormalMap(int number, MapFileData& map);
void MakeGoldMap(int number, MapFileData& map);
void MakeBossMap(int number, MapFileData& map);

struct LevelSet {
    std::vector<MapFileData> normalMaps;                // N_00001 … N_00566
    std::vector<MapFileData> bossMaps;                  // B_00001 …
    std::vector<std::pair<int, MapFileData>> goldMaps;  // by gold stage number
    std::vector<StageFileData> stages;                  // S_00001 … S_03000
};

LevelSet BuildLevelSet();

// Writes the set as outDir/mapData/… through FileManager, with the engine's
// resource root set to outDir. False, with a message, when a file could not
// be written; files already written stay.
bool WriteLevelSet(const LevelSet& set, const std::string& outDir, std::string* error);

}  // namespace levelgen
