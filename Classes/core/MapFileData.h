#pragma once
// One map file in memory: the boss of the wave and one record per block.

#include <vector>

// The kind of a map file; its value picks the file name prefix.
struct MapType {
    enum : int { Normal = 0, Boss = 1, Gold = 2, Mini = 3 };
};

class MapFileData {
public:
    MapFileData();
    ~MapFileData();

    int BossKind;  // boss shape 0..4, meaningful only with BossHp > 0
    int BossHp;    // 0: no boss
    int MapSize;   // 0: 18 x 18 cells, 1: 22 x 22, 2: 26 x 26
    // One entry per block, in file order; the three always have the same length.
    std::vector<int> cellX;       // column of the block's origin cell
    std::vector<int> cellY;       // row of the origin cell, counted from the bottom
    std::vector<int> blockValue;  // kind, colour and hit points, see BlockValue below
};

// The block value of a map record: 10000..19999 normal (colour = v % 10000 / 100,
// hit points = v % 100), 20000.. bomb, 30000.. missile, 40000.. invincible,
// 50000..59999 gold; anything else names no block.
namespace BlockValue {
constexpr int Normal = 10000;
constexpr int Bomb = 20000;
constexpr int Missile = 30000;
constexpr int Invincible = 40000;
constexpr int Gold = 50000;
// Whether v lies in base..base + 9999, tested as an unsigned difference.
constexpr bool IsKind(int v, int base) { return static_cast<unsigned>(v - base) <= 9999u; }
}  // namespace BlockValue
