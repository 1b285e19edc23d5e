#pragma once
// The map grid of the level editor, without widgets: the 26 x 26 cells and
// their one-step undo snapshot, the selection and the pending blocks of the
// current drag, the drawing tools, the commit that writes pending blocks, and
// the whole-grid operations (hit point transform, row shift, row pattern,
// loading from and saving to a map record). MapToolScene owns one and
// forwards its handlers to it; every change is followed by the scene's redraw.
//
// Cell (x, y), x from the left and y from the BOTTOM, is element x + 26 * y.
// Only cells with x and y below `gridSize` are shown, edited, counted and
// saved; the others keep what they hold. The block invariant: a block of
// footprint (w, h) with origin (x, y) fills the cells (x + i, y + j), i < w,
// j < h, each holding its value, its footprint and its offset (i, j); an
// empty cell holds value 0, size (1, 1), offset (0, 0).

#include <optional>
#include <string>
#include <vector>

#include "editor/MapToolBlock.h"
#include "engine/base/types.h"

class MapFileData;

// The tool choice, by index.
enum class MapTool : int { Pencil = 0, Paint = 1, Line = 2, Square = 3, Spuit = 4, Area = 5 };

// What the eyedropper picks from a cell; -1 leaves that choice as it is.
struct SpuitPick {
    int blockKind = -1;  // 0 erase, 1 normal, 2 special
    int colour = -1;     // 0..7 (a value outside selects nothing)
    int hitPoint = -1;   // hit point choice: hit points - 1
    int special = -1;    // 0 bomb, 1 missile, 2 invincible, 3 gold
    bool operator==(const SpuitPick&) const = default;
};

// Block counts of the grid: normal, bomb and missile blocks (invincible and
// gold blocks are not counted).
struct MapToolCounts {
    int normal = 0;
    int bomb = 0;
    int missile = 0;
    int total() const { return normal + bomb + missile; }
    bool operator==(const MapToolCounts&) const = default;
};

class MapToolGrid {
public:
    static constexpr int kSide = 26;
    static constexpr int kCells = kSide * kSide;
    // The grid sides of the size choices 0, 1, 2.
    static int SideOfSize(int sizeIndex);

    // The value and footprint new blocks get from the block kind (0 erase,
    // 1 normal, 2 special), colour (0..7), hit point choice (0..8) and special
    // block (0 bomb, 1 missile, 2 invincible, 3 gold).
    static void BlockOfChoice(int kind, int colour, int hitPoint, int special, int* value, engine::Vec2* size);
    // The footprint a map record's value gives: (1, 1) for 0 and gold, else (2, 1).
    static engine::Vec2 FootprintOfValue(int value);

    MapToolGrid();

    MapToolBlock& At(int x, int y) { return mBlock[x + kSide * y]; }
    const MapToolBlock& At(int x, int y) const { return mBlock[x + kSide * y]; }
    static bool InArray(int x, int y) { return x >= 0 && x < kSide && y >= 0 && y < kSide; }
    bool InGrid(engine::Vec2 cell) const;

    // Size choice 0, 1, 2 sets the side to 18, 22, 26; any other keeps it.
    void SetSize(int sizeIndex);

    // The cell under a point of the map area (its own coordinates, size
    // `area`); truncates toward zero, so points up to one cell left of or
    // below the grid give column or row 0.
    engine::Vec2 GetMapIndex(engine::Vec2 p, const engine::Size& area) const;

    // Selection: cells inside the grid, sorted by column and then row, each once.
    void indexToiArea(engine::Vec2 cell);
    // Flood fill over side neighbours with the start cell's value and footprint.
    bool indexToiArea_Paint(engine::Vec2 cell, MapToolBlock& ref, bool first);
    // The selection becomes the line or the filled rectangle from dragStart to the cell.
    void indexToiArea_Line(engine::Vec2 cell);
    void indexToiArea_Square(engine::Vec2 cell);
    // Pending blocks of `blockValue` and `blockSize` from the selection; in
    // paint mode a block only where all its cells match the fill's start cell.
    void iAreaToiBlock(bool paint);
    // Takes the undo snapshot (all cells), removes every block a pending cell
    // touches and writes the pending cells. Cells outside the array are skipped.
    void iBlockTomBlock();
    // Empties the whole block covering the cell.
    void DeleteBlock(engine::Vec2 cell);
    // What the eyedropper picks; nothing for a cell outside the grid.
    std::optional<SpuitPick> Spuit(engine::Vec2 cell) const;
    // Swaps the grid with the snapshot: a second Undo redoes.
    void Undo();

    // A drag on the map area, by tool. TouchBegan and TouchMoved act when the
    // cell differs from the last one and then return true (the eyedropper is
    // the caller's: it only empties the pending blocks here). TouchEnded
    // commits for pencil, paint, line and square; TouchCancelled does not.
    // Both end the drag.
    bool TouchBegan(engine::Vec2 cell, MapTool tool);
    bool TouchMoved(engine::Vec2 cell, MapTool tool);
    void TouchEnded(MapTool tool);
    void TouchCancelled();
    // A touch is down: from TouchBegan to its end or cancel.
    bool Dragging() const { return !(dragStart == engine::Vec2(-1.f, -1.f)); }

    // All 676 cells empty; the snapshot stays.
    void ClearCells();
    // Empties the selection and the pending blocks.
    void ClearDrag();

    // Origin cells inside the grid whose whole footprint fits: what is drawn and counted.
    bool IsShownOrigin(int x, int y) const;
    MapToolCounts Counts() const;

    // Normal blocks with `from` hit points get `to`, after a snapshot of all
    // cells. False (nothing done) when from equals to.
    bool BlockTrans(int from, int to);
    // Every row inside the grid moves one up (up) or down, after a snapshot
    // of all cells; the row pushed out is dropped, the one left is empty.
    void BlockVerticalMove(bool up);
    // Replaces the whole grid with the rows of a pattern: '0' an empty cell,
    // '1'..'8' a normal block of colour 0..7 with 1 hit point; rows fill from
    // the bottom; other characters are ignored. Undo afterwards shows an empty grid.
    void RowPattern(const std::string& pattern);

    // The grid's blocks as records, column by column from the left, each
    // column from the bottom up, one record per block at its origin.
    void AppendRecords(MapFileData* data) const;
    // Replaces the grid with the blocks of a map record (through a commit,
    // so Undo afterwards shows an empty grid). Records whose cell lies
    // outside the array are dropped.
    void LoadRecords(const MapFileData& data);

    MapToolBlock mBlock[kCells];
    MapToolBlock mBlockUndo[kCells];
    std::vector<engine::Vec2> iArea;
    std::vector<MapToolBlock> iBlock;
    engine::Vec2 dragStart{-1.f, -1.f};
    engine::Vec2 lastCell{-1.f, -1.f};
    int blockValue = 0;
    engine::Vec2 blockSize{1.f, 1.f};
    int gridSize = 18;

private:
    void snapshot();
    void endDrag();
};
