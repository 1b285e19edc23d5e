/*
 * Holds the level editor's grid and turns drags, patterns and map records into changes of it. A
 * drag collects cells in iArea, iAreaToiBlock expands them into whole pending blocks in iBlock,
 * and the release writes those into mBlock through iBlockTomBlock; patterns and records fill
 * iBlock directly and share that last step. Each cell of a block repeats its size and value and
 * holds its own offset from the block's origin, so the whole block can be found from any of its
 * cells. Undo exchanges mBlock with the single copy kept in mBlockUndo.
 */
#include "editor/MapToolGrid.h"

#include <algorithm>
#include <utility>

#include "core/MapFileData.h"

using engine::Size;
using engine::Vec2;

namespace {

int ix(float v) { return static_cast<int>(v); }

// Orders cells by column, then row. iArea is kept in this order because its lookups are binary
// searches.
bool cellLess(Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); }

// The whole number nearest to num / den (den > 0), halves away from zero.
long long nearestWhole(long long num, long long den) {
    // Adding den before dividing by 2 * den does the rounding in whole numbers: 13 / 2 gives (26 +
    // 2) / 4 = 7, and -13 / 2 gives -7.
    const long long magnitude = (2 * (num < 0 ? -num : num) + den) / (2 * den);
    return num < 0 ? -magnitude : magnitude;
}

}  // namespace

int MapToolGrid::SideOfSize(int sizeIndex) {
    switch (sizeIndex) {
        case 0: return 18;
        case 1: return 22;
        case 2: return 26;
        default: return 0;
    }
}

// Here hitPoint counts from 0 while the value stores it from 1: colour 3 with hitPoint 4 gives
// 10305. Spuit undoes this when it picks a block up, so the two must change together.
void MapToolGrid::BlockOfChoice(int kind, int colour, int hitPoint, int special, int* value, Vec2* size) {
    switch (kind) {
        case 1:
            *value = BlockValue::Normal + colour * 100 + hitPoint + 1;
            *size = Vec2(2.f, 1.f);
            break;
        case 2:
            *value = BlockValue::Bomb + special * 10000;
            *size = *value == BlockValue::Gold ? Vec2(1.f, 1.f) : Vec2(2.f, 1.f);
            break;
        default:
            *value = 0;
            *size = Vec2(1.f, 1.f);
            break;
    }
}

Vec2 MapToolGrid::FootprintOfValue(int value) {
    if (value == 0 || BlockValue::IsKind(value, BlockValue::Gold)) return Vec2(1.f, 1.f);
    return Vec2(2.f, 1.f);
}

MapToolGrid::MapToolGrid() = default;

bool MapToolGrid::InGrid(Vec2 cell) const {
    return cell.x >= 0 && cell.x < gridSize && cell.y >= 0 && cell.y < gridSize;
}

void MapToolGrid::SetSize(int sizeIndex) {
    // An unknown size index gives side 0 and leaves the grid as it is. The cells are not touched,
    // so blocks beyond a smaller side stay in the array.
    if (int side = SideOfSize(sizeIndex)) gridSize = side;
}

Vec2 MapToolGrid::GetMapIndex(Vec2 p, const Size& area) const {
    // With an area 360 wide and a side of 18 a cell is 20 wide, so a point at 95 falls in column
    // 4.
    const float cellW = area.width / static_cast<float>(gridSize);
    const float cellH = area.height / static_cast<float>(gridSize);
    return Vec2(static_cast<float>(ix(p.x / cellW)), static_cast<float>(ix(p.y / cellH)));
}

void MapToolGrid::indexToiArea(Vec2 cell) {
    if (!InGrid(cell)) return;
    // Inserting at the lower bound keeps iArea sorted and free of duplicates.
    auto at = std::lower_bound(iArea.begin(), iArea.end(), cell, cellLess);
    if (at != iArea.end() && *at == cell) return;
    iArea.insert(at, cell);
}

// A flood fill over the four neighbours. The first call takes value and size from the touched cell
// into ref, and the recursive calls accept only cells that match both.
bool MapToolGrid::indexToiArea_Paint(Vec2 cell, MapToolBlock& ref, bool first) {
    if (!InGrid(cell)) return false;
    if (std::binary_search(iArea.begin(), iArea.end(), cell, cellLess)) return false;
    const MapToolBlock& cur = At(ix(cell.x), ix(cell.y));
    if (first) {
        ref.value = cur.value;
        ref.size = cur.size;
    }
    if (cur.value != ref.value || !(cur.size == ref.size)) return false;
    // Recorded before the recursion, because membership in iArea is what marks a cell as visited;
    // otherwise two neighbours would call each other without end.
    indexToiArea(cell);
    indexToiArea_Paint(cell + Vec2(-1.f, 0.f), ref, false);
    indexToiArea_Paint(cell + Vec2(1.f, 0.f), ref, false);
    indexToiArea_Paint(cell + Vec2(0.f, -1.f), ref, false);
    indexToiArea_Paint(cell + Vec2(0.f, 1.f), ref, false);
    return true;
}

// Sample i of 2n lies at dragStart + (cell - dragStart) * i / 2n. Its
// coordinates are worked out in whole numbers, as start * 2n + (cell - start) * i
// over 2n, so that a sample that lies exactly halfway between two cells
// rounds away from zero as it should (in floats 6.5 can come out just below).
void MapToolGrid::indexToiArea_Line(Vec2 cell) {
    iArea.clear();
    // Two samples per cell of the side keep each step under half a cell between cells of the grid,
    // so the line has no gaps. Sample 2n is never taken, but the one before it already rounds to
    // the end cell: from 0 to 17 on side 18, 17 * 35 / 36 = 16.53 gives 17.
    const long long samples = 2LL * gridSize;
    const long long x0 = ix(dragStart.x), y0 = ix(dragStart.y);
    const long long dx = ix(cell.x) - x0, dy = ix(cell.y) - y0;
    for (long long i = 0; i < samples; ++i) {
        const long long x = nearestWhole(x0 * samples + dx * i, samples);
        const long long y = nearestWhole(y0 * samples + dy * i, samples);
        indexToiArea(Vec2(static_cast<float>(x), static_cast<float>(y)));
    }
}

void MapToolGrid::indexToiArea_Square(Vec2 cell) {
    iArea.clear();
    // Ordering the corners lets the drag go in any direction; cells outside the grid are dropped
    // by indexToiArea.
    const int x0 = ix(std::min(dragStart.x, cell.x)), x1 = ix(std::max(dragStart.x, cell.x));
    const int y0 = ix(std::min(dragStart.y, cell.y)), y1 = ix(std::max(dragStart.y, cell.y));
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y) indexToiArea(Vec2(static_cast<float>(x), static_cast<float>(y)));
}

void MapToolGrid::iAreaToiBlock(bool paint) {
    const int w = ix(blockSize.x), h = ix(blockSize.y);
    // Cells are tried in iArea's order and the first block placed wins. With a two-wide block,
    // columns 3, 4, 5 of one row give blocks at 3 and 5, since 4 is already covered. Pencil calls
    // this again with a grown iArea, and the overlap test then also skips the blocks already
    // pending.
    for (Vec2 s : iArea) {
        const int sx = ix(s.x), sy = ix(s.y);
        // A block is pending only if its whole footprint fits: a two-wide one cannot start in the
        // last column.
        if (sx + w - 1 >= gridSize || sy + h - 1 >= gridSize) continue;
        if (paint) {
            if (!InGrid(dragStart)) continue;
            const MapToolBlock& start = At(ix(dragStart.x), ix(dragStart.y));
            // When painting, each cell under the new block must match the cell where the drag
            // began, so a fill does not spill over its edge. The grid still holds the old blocks
            // here, as pending ones are written on release.
            bool same = true;
            for (int i = 0; i < w && same; ++i)
                for (int j = 0; j < h && same; ++j) {
                    const MapToolBlock& c = At(sx + i, sy + j);
                    same = c.value == start.value && c.size == start.size;
                }
            if (!same) continue;
        }
        bool overlaps = false;
        for (const MapToolBlock& p : iBlock) {
            if (!(p.offset == Vec2::ZERO)) continue;
            // Both directions are needed: a catches a new origin inside the pending block, b a
            // pending origin to the right of or above the new one. With two-wide blocks, a new one
            // at 4 meets a pending one at 5 only through b.
            const Vec2 a = s - p.pos, b = p.pos - s;
            auto inside = [&](Vec2 d) { return d.x >= 0 && d.x < p.size.x && d.y >= 0 && d.y < p.size.y; };
            if (inside(a) || inside(b)) {
                overlaps = true;
                break;
            }
        }
        if (overlaps) continue;
        for (int i = 0; i < w; ++i)
            for (int j = 0; j < h; ++j) {
                MapToolBlock entry;
                entry.pos = s + Vec2(static_cast<float>(i), static_cast<float>(j));
                entry.value = blockValue;
                entry.offset = Vec2(static_cast<float>(i), static_cast<float>(j));
                entry.size = blockSize;
                iBlock.push_back(entry);
            }
    }
}

void MapToolGrid::snapshot() { std::copy(std::begin(mBlock), std::end(mBlock), std::begin(mBlockUndo)); }

void MapToolGrid::iBlockTomBlock() {
    // Taken before the first deletion, so that the undo copy holds the grid as it was on entry.
    snapshot();
    // All deletions come before the first write, because DeleteBlock clears whole blocks. In a
    // single pass over an old block in columns 4 and 5, clearing 5 would lead back to 4 and wipe
    // the cell just written there.
    for (const MapToolBlock& entry : iBlock)
        if (InArray(ix(entry.pos.x), ix(entry.pos.y))) DeleteBlock(entry.pos);
    for (const MapToolBlock& entry : iBlock)
        if (InArray(ix(entry.pos.x), ix(entry.pos.y))) At(ix(entry.pos.x), ix(entry.pos.y)) = entry;
}

void MapToolGrid::DeleteBlock(Vec2 cell) {
    int x = ix(cell.x), y = ix(cell.y);
    if (!InArray(x, y)) return;
    const MapToolBlock& here = At(x, y);
    if (!(here.offset == Vec2::ZERO)) {
        // Offsets never point right or up, so this walks toward the origin.
        if (here.offset.x < 0 || here.offset.y < 0) return;
        // A cell at (5, 2) with offset (1, 0) leads to the origin at (4, 2). Each step lowers a
        // coordinate, so the recursion ends.
        DeleteBlock(cell - here.offset);
        return;
    }
    // The size is copied first because the loop's first step resets the origin cell, which is the
    // one that here refers to.
    const int w = ix(here.size.x), h = ix(here.size.y);
    for (int i = 0; i < w; ++i)
        for (int j = 0; j < h; ++j) {
            if (!InArray(x + i, y + j)) continue;
            MapToolBlock& c = At(x + i, y + j);
            c.value = 0;
            c.size = Vec2(1.f, 1.f);
            c.offset = Vec2::ZERO;
        }
}

std::optional<SpuitPick> MapToolGrid::Spuit(Vec2 cell) const {
    if (!InGrid(cell)) return std::nullopt;
    const int v = At(ix(cell.x), ix(cell.y)).value;
    SpuitPick pick;
    // Anything under 10000 in magnitude counts as the empty choice, not just 0.
    if (v >= -9999 && v <= 9999) {
        pick.blockKind = 0;
    } else if (BlockValue::IsKind(v, BlockValue::Normal)) {
        pick.blockKind = 1;
        // For 10305 this picks colour 3 and hitPoint 4, the same numbers BlockOfChoice takes.
        pick.colour = v % 10000 / 100;
        pick.hitPoint = v % 100 - 1;
    } else {
        pick.blockKind = 2;
        const int bases[] = {BlockValue::Bomb, BlockValue::Missile, BlockValue::Invincible, BlockValue::Gold};
        for (int k = 0; k < 4; ++k)
            if (BlockValue::IsKind(v, bases[k])) pick.special = k;
    }
    return pick;
}

void MapToolGrid::Undo() {
    // Exchanging the two grids makes a second Undo bring the change back.
    for (int k = 0; k < kCells; ++k) std::swap(mBlock[k], mBlockUndo[k]);
}

bool MapToolGrid::TouchBegan(Vec2 cell, MapTool tool) {
    dragStart = cell;
    // endDrag sets lastCell outside the grid, so the first touch on a grid cell passes this test;
    // a repeat on the same cell reports no change.
    if (cell == lastCell) return false;
    lastCell = cell;
    switch (tool) {
        case MapTool::Pencil:
            iBlock.clear();
            // iArea is not cleared here: the end of the previous drag left it empty.
            indexToiArea(cell);
            iAreaToiBlock(false);
            break;
        case MapTool::Paint: {
            iBlock.clear();
            MapToolBlock ref;
            indexToiArea_Paint(cell, ref, true);
            iAreaToiBlock(true);
            break;
        }
        case MapTool::Line:
            iBlock.clear();
            indexToiArea_Line(cell);
            iAreaToiBlock(false);
            break;
        case MapTool::Square:
            iBlock.clear();
            indexToiArea_Square(cell);
            iAreaToiBlock(false);
            break;
        case MapTool::Spuit: iBlock.clear(); break;
        case MapTool::Area: break;
    }
    return true;
}

bool MapToolGrid::TouchMoved(Vec2 cell, MapTool tool) {
    if (cell == lastCell) return false;
    lastCell = cell;
    switch (tool) {
        // Pencil adds to the cells and blocks gathered so far, whereas a line or square is rebuilt
        // from dragStart on each move. Paint does all its work on the first touch.
        case MapTool::Pencil:
            indexToiArea(cell);
            iAreaToiBlock(false);
            break;
        case MapTool::Line:
            iBlock.clear();
            indexToiArea_Line(cell);
            iAreaToiBlock(false);
            break;
        case MapTool::Square:
            iBlock.clear();
            indexToiArea_Square(cell);
            iAreaToiBlock(false);
            break;
        default: break;
    }
    return true;
}

// The pending blocks must be written before endDrag empties them. Spuit and Area write nothing and
// leave the undo copy alone.
void MapToolGrid::TouchEnded(MapTool tool) {
    if (tool == MapTool::Pencil || tool == MapTool::Paint || tool == MapTool::Line || tool == MapTool::Square)
        iBlockTomBlock();
    endDrag();
}

void MapToolGrid::TouchCancelled() { endDrag(); }

void MapToolGrid::endDrag() {
    ClearDrag();
    dragStart = Vec2(-1.f, -1.f);
    lastCell = Vec2(-1.f, -1.f);
}

// Clears the whole array, including cells beyond the current side.
void MapToolGrid::ClearCells() { std::fill(std::begin(mBlock), std::end(mBlock), MapToolBlock()); }

void MapToolGrid::ClearDrag() {
    iArea.clear();
    iBlock.clear();
}

// A block counts only where it starts and only if it fits the current side: on side 18, a two-wide
// block at column 17 would reach 19 and is left out, as can happen after the side was reduced.
bool MapToolGrid::IsShownOrigin(int x, int y) const {
    if (x < 0 || y < 0 || x >= gridSize || y >= gridSize) return false;
    const MapToolBlock& c = At(x, y);
    return c.value != 0 && c.offset == Vec2::ZERO && x + ix(c.size.x) <= gridSize && y + ix(c.size.y) <= gridSize;
}

MapToolCounts MapToolGrid::Counts() const {
    MapToolCounts counts;
    for (int x = 0; x < gridSize; ++x)
        for (int y = 0; y < gridSize; ++y) {
            // Looking at origins alone counts a block once, however many cells it covers.
            if (!IsShownOrigin(x, y)) continue;
            const int v = At(x, y).value;
            if (BlockValue::IsKind(v, BlockValue::Normal)) ++counts.normal;
            else if (BlockValue::IsKind(v, BlockValue::Bomb)) ++counts.bomb;
            else if (BlockValue::IsKind(v, BlockValue::Missile)) ++counts.missile;
        }
    return counts;
}

bool MapToolGrid::BlockTrans(int from, int to) {
    // Returning before the snapshot keeps the earlier undo copy. Past this point the result is
    // true even if no block has the hit points asked for.
    if (from == to) return false;
    snapshot();
    for (int x = 0; x < gridSize; ++x)
        for (int y = 0; y < gridSize; ++y) {
            if (!IsShownOrigin(x, y)) continue;
            const MapToolBlock& origin = At(x, y);
            // Value and size are copied because the loop below writes through the origin cell
            // itself. It updates each cell of the block, as painting compares cells one by one.
            const int v = origin.value;
            if (!BlockValue::IsKind(v, BlockValue::Normal) || v % 100 != from) continue;
            const int w = ix(origin.size.x), h = ix(origin.size.y);
            for (int i = 0; i < w; ++i)
                for (int j = 0; j < h; ++j) At(x + i, y + j).value = v - from + to;
        }
    return true;
}

void MapToolGrid::BlockVerticalMove(bool up) {
    snapshot();
    const int n = gridSize;
    for (int x = 0; x < n; ++x)
        for (int y = 0; y < n; ++y) At(x, y) = MapToolBlock();
    // For up, row y takes row y - 1, so row 0 becomes empty and the last row drops out. Reading
    // from the snapshot keeps rows already moved from being read again.
    const int d = up ? -1 : 1;
    for (int x = 0; x < n; ++x)
        for (int y = 0; y < n; ++y)
            if (y + d >= 0 && y + d < n) At(x, y) = mBlockUndo[x + kSide * (y + d)];
}

// Digits 1 to 8 place a two-wide block, 0 skips one column, and other characters take no column.
// Rows have no separator: the next one starts when the current one is full or a block does not
// fit.
void MapToolGrid::RowPattern(const std::string& pattern) {
    iBlock.clear();
    const int n = gridSize;
    size_t next = 0;
    for (int row = 0; row < n && next < pattern.size(); ++row) {
        int col = 0;
        while (col < n && next < pattern.size()) {
            const char c = pattern[next++];
            if (c < '0' || c > '8') continue;  // not a cell of the pattern
            if (c == '0') {
                ++col;
                continue;
            }
            // The digit that did not fit is already used up, so the next row starts with the
            // character after it.
            if (col == n - 1) break;  // the block would stick out: the row ends
            // Digit 3 gives colour 2 with one hit point: 200 + 10000 + 1 = 10201.
            const int value = (c - '1') * 100 + BlockValue::Normal + 1;
            for (int i = 0; i < 2; ++i) {
                MapToolBlock entry;
                entry.pos = Vec2(static_cast<float>(col + i), static_cast<float>(row));
                entry.size = Vec2(2.f, 1.f);
                entry.offset = Vec2(static_cast<float>(i), 0.f);
                entry.value = value;
                iBlock.push_back(entry);
            }
            col += 2;
        }
    }
    ClearCells();
    iBlockTomBlock();
    ClearDrag();
}

void MapToolGrid::AppendRecords(MapFileData* data) const {
    for (int x = 0; x < gridSize; ++x)
        for (int y = 0; y < gridSize; ++y) {
            const MapToolBlock& c = At(x, y);
            // Only origins are saved, without a size; LoadRecords rebuilds the other cells from
            // FootprintOfValue, so a block's size must follow from its value.
            if (c.value == 0 || !(c.offset == Vec2::ZERO)) continue;
            data->cellX.push_back(x);
            data->cellY.push_back(y);
            data->blockValue.push_back(c.value);
        }
}

void MapToolGrid::LoadRecords(const MapFileData& data) {
    iBlock.clear();
    // Lists of unequal length are read up to the shortest, so a record lacking a column, row or
    // value is ignored.
    const size_t count = std::min({data.cellX.size(), data.cellY.size(), data.blockValue.size()});
    for (size_t k = 0; k < count; ++k) {
        const int x = data.cellX[k], y = data.cellY[k];
        if (!InArray(x, y)) continue;  // a block that lies outside the editor's array
        const int value = data.blockValue[k];
        const Vec2 size = FootprintOfValue(value);
        // A second cell that falls past the array's edge is still listed here and then skipped by
        // iBlockTomBlock.
        for (int l = 0; l < ix(size.x); ++l)
            for (int m = 0; m < ix(size.y); ++m) {
                MapToolBlock entry;
                entry.pos = Vec2(static_cast<float>(x + l), static_cast<float>(y + m));
                entry.size = size;
                entry.offset = Vec2(static_cast<float>(l), static_cast<float>(m));
                entry.value = value;
                iBlock.push_back(entry);
            }
    }
    // The old cells go first, so cells that no record covers end up empty; ClearDrag then leaves
    // no pending blocks for the next drag.
    ClearCells();
    iBlockTomBlock();
    ClearDrag();
}
