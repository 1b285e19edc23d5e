#pragma once
// The level editor's two records: one grid cell (or a cell a drag is about to
// write) and one wave of the stage being edited.

#include "engine/base/types.h"

// A cell of a block: footprint (columns, rows) of the block it belongs to,
// its place inside that block, and the block value of the map files
// (0: an empty cell). In the grid `pos` is written and never read, since a
// cell's position is its index; it matters for pending blocks.
struct MapToolBlock {
    engine::Vec2 pos{0.f, 0.f};
    engine::Vec2 size{1.f, 1.f};
    engine::Vec2 offset{0.f, 0.f};
    int value = 0;

    bool operator==(const MapToolBlock&) const = default;
};

// One wave: the map it names (type and number), the obstacle kinds it allows
// (bit j: kind j), the obstacle budget and the ball speed.
struct MapToolWave {
    int mapType = 0;
    int mapNumber = 1;
    int enemyMask = 0;
    int MaxNum = 0;
    int BalSped = 1;

    bool operator==(const MapToolWave&) const = default;
};
