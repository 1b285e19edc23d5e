// The editor's grid without widgets: tools, commit, undo and the whole-grid operations.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/MapFileData.h"
#include "editor/MapToolGrid.h"

using engine::Vec2;

namespace {

using Cells = std::vector<std::pair<int, int>>;

constexpr int kBlue1 = 10001;   // normal, colour 0, 1 hit point
constexpr int kGreen2 = 10102;  // normal, colour 1, 2 hit points
constexpr int kMint3 = 10203;   // normal, colour 2, 3 hit points

Vec2 cell(int x, int y) { return Vec2(static_cast<float>(x), static_cast<float>(y)); }

struct Grid : MapToolGrid {
    // The block new drags make: a value and its footprint.
    void use(int value) {
        blockValue = value;
        blockSize = FootprintOfValue(value);
    }
    // A whole drag: down on the first cell, moves over the rest, up.
    void drag(MapTool tool, const Cells& path) {
        TouchBegan(cell(path.front().first, path.front().second), tool);
        for (size_t k = 1; k < path.size(); ++k) TouchMoved(cell(path[k].first, path[k].second), tool);
        TouchEnded(tool);
    }
    void put(int value, int x, int y) {
        use(value);
        drag(MapTool::Pencil, {{x, y}});
    }
    // Origin cells of the grid with a value, column by column.
    Cells origins(int value = -1) const {
        Cells out;
        for (int x = 0; x < kSide; ++x)
            for (int y = 0; y < kSide; ++y) {
                const MapToolBlock& c = At(x, y);
                if (c.value != 0 && c.offset == Vec2::ZERO && (value < 0 || c.value == value)) out.emplace_back(x, y);
            }
        return out;
    }
    // Every cell keeps the block invariant.
    bool consistent() const {
        for (int x = 0; x < kSide; ++x)
            for (int y = 0; y < kSide; ++y) {
                const MapToolBlock& c = At(x, y);
                if (c.value == 0) {
                    if (!(c.size == Vec2(1, 1)) || !(c.offset == Vec2::ZERO)) return false;
                    continue;
                }
                if (!(c.offset == Vec2::ZERO)) continue;
                for (int i = 0; i < c.size.x; ++i)
                    for (int j = 0; j < c.size.y; ++j) {
                        if (!InArray(x + i, y + j)) continue;
                        const MapToolBlock& part = At(x + i, y + j);
                        if (part.value != c.value || !(part.size == c.size) || !(part.offset == cell(i, j)))
                            return false;
                    }
            }
        return true;
    }
};

TEST(EditorGrid, DrawingToolsPlaceBlocksFromTheLeftOfTheirSelection) {
    struct Case {
        const char* name;
        MapTool tool;
        int value;
        Cells path;
        Cells origins;
    };
    const Case cases[] = {
        {"pencil stroke", MapTool::Pencil, kBlue1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {{0, 0}, {2, 0}}},
        {"pencil on the last column, two cells", MapTool::Pencil, kBlue1, {{17, 4}}, {}},
        {"pencil on the last column, gold", MapTool::Pencil, BlockValue::Gold, {{17, 4}}, {{17, 4}}},
        {"pencil leaving the grid",
         MapTool::Pencil,
         BlockValue::Gold,
         {{16, 0}, {17, 0}, {18, 0}, {19, 0}},
         {{16, 0}, {17, 0}}},
        {"square", MapTool::Square, kBlue1, {{0, 0}, {2, 1}, {4, 1}}, {{0, 0}, {0, 1}, {2, 0}, {2, 1}, {4, 0}, {4, 1}}},
        {"square dragged back",
         MapTool::Square,
         BlockValue::Gold,
         {{3, 3}, {1, 2}},
         {{1, 2}, {1, 3}, {2, 2}, {2, 3}, {3, 2}, {3, 3}}},
        {"line", MapTool::Line, kBlue1, {{0, 0}, {3, 0}, {7, 0}}, {{0, 0}, {2, 0}, {4, 0}, {6, 0}}},
        {"diagonal line reaches its end",
         MapTool::Line,
         BlockValue::Gold,
         {{0, 0}, {3, 3}},
         {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {"eyedropper draws nothing", MapTool::Spuit, kBlue1, {{0, 0}, {4, 0}}, {}},
        {"area draws nothing", MapTool::Area, kBlue1, {{0, 0}, {4, 0}}, {}},
    };
    for (const Case& c : cases) {
        Grid grid;
        grid.use(c.value);
        grid.drag(c.tool, c.path);
        EXPECT_EQ(grid.origins(), c.origins) << c.name;
        EXPECT_TRUE(grid.consistent()) << c.name;
        EXPECT_TRUE(grid.iArea.empty() && grid.iBlock.empty()) << c.name;
        EXPECT_EQ(grid.dragStart, cell(-1, -1)) << c.name;
        EXPECT_EQ(grid.lastCell, cell(-1, -1)) << c.name;
    }
}

// The cells of the line from `from` to `to` reckoned apart from the grid:
// sample i of 2n at from + (to - from) * i / 2n, each coordinate one long
// double quotient of whole numbers (a half comes out exact), rounded by
// std::round (halves away from zero), kept when it lies in the grid.
Cells ReferenceLine(int n, std::pair<int, int> from, std::pair<int, int> to) {
    Cells out;
    const long double samples = 2.0L * n;
    for (int i = 0; i < 2 * n; ++i) {
        const long double x = (from.first * samples + (to.first - from.first) * static_cast<long double>(i)) / samples;
        const long double y =
            (from.second * samples + (to.second - from.second) * static_cast<long double>(i)) / samples;
        const int cx = static_cast<int>(std::round(x)), cy = static_cast<int>(std::round(y));
        if (cx >= 0 && cx < n && cy >= 0 && cy < n) out.emplace_back(cx, cy);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

Cells Selection(const MapToolGrid& grid) {
    Cells out;
    for (Vec2 c : grid.iArea) out.emplace_back(static_cast<int>(c.x), static_cast<int>(c.y));
    return out;
}

TEST(EditorGrid, ALineTakesTheCellNearestEachSampleWithExactHalvesAwayFromZero) {
    struct Case {
        int sizeIndex;
        std::pair<int, int> from, to;
        Cells cells;
    };
    // The cells of the line from (0, 0) to (9, 11) on the 22 grid, either way.
    const Cells line = {{0, 0}, {0, 1}, {1, 1}, {1, 2}, {2, 2}, {2, 3}, {3, 3}, {3, 4},  {4, 5},
                        {5, 6}, {5, 7}, {6, 7}, {6, 8}, {7, 8}, {7, 9}, {8, 9}, {8, 10}, {9, 11}};
    const Case cases[] = {
        // Sample 26 of 44 lies at (5.318..., 6.5): row 7, not 6.
        {1, {0, 0}, {9, 11}, line},
        // The same line drawn back: (3.681..., 4.5) takes row 5.
        {1, {9, 11}, {0, 0}, line},
        // Leaving the grid on the left: -0.5 goes to column -1, outside.
        {0, {2, 1}, {-1, 0}, {{0, 0}, {1, 1}, {2, 1}}},
    };
    for (const Case& c : cases) {
        MapToolGrid grid;
        grid.SetSize(c.sizeIndex);
        grid.dragStart = cell(c.from.first, c.from.second);
        grid.indexToiArea_Line(cell(c.to.first, c.to.second));
        EXPECT_EQ(Selection(grid), c.cells)
            << c.from.first << "," << c.from.second << " to " << c.to.first << "," << c.to.second;
    }
}

TEST(EditorGrid, EveryLineOnThe22GridMatchesTheExactReckoning) {
    MapToolGrid grid;
    grid.SetSize(1);
    const int n = grid.gridSize;
    int differing = 0;
    for (int fx = 0; fx < n; ++fx)
        for (int fy = 0; fy < n; ++fy)
            for (int tx = 0; tx < n; ++tx)
                for (int ty = 0; ty < n; ++ty) {
                    grid.dragStart = cell(fx, fy);
                    grid.indexToiArea_Line(cell(tx, ty));
                    if (Selection(grid) != ReferenceLine(n, {fx, fy}, {tx, ty}) && ++differing <= 3)
                        ADD_FAILURE() << "line " << fx << "," << fy << " to " << tx << "," << ty;
                }
    EXPECT_EQ(differing, 0);
}

TEST(EditorGrid, PendingBlocksShowTheDragUntilItEnds) {
    Grid grid;
    grid.use(kBlue1);
    grid.TouchBegan(cell(1, 1), MapTool::Square);
    grid.TouchMoved(cell(4, 1), MapTool::Square);
    EXPECT_EQ(grid.iBlock.size(), 4u);   // two blocks of two cells
    EXPECT_EQ(grid.origins(), Cells{});  // the grid changes only at the end
    grid.TouchMoved(cell(2, 1), MapTool::Square);
    EXPECT_EQ(grid.iBlock.size(), 2u);  // recomputed, not added to
    grid.TouchEnded(MapTool::Square);
    EXPECT_EQ(grid.origins(), (Cells{{1, 1}}));
}

TEST(EditorGrid, PaintFillsTheRegionWithoutSpillingOverItsBorder) {
    Grid grid;
    grid.gridSize = 18;
    // A pocket of columns 0..4 in row 0, closed by a block at (5, 0) and row 1 full of blocks.
    grid.put(kMint3, 5, 0);
    grid.use(kGreen2);
    grid.drag(MapTool::Square, {{0, 1}, {17, 1}});
    grid.use(kMint3);
    grid.drag(MapTool::Square, {{7, 0}, {16, 0}});
    ASSERT_TRUE(grid.consistent());
    grid.use(kBlue1);
    grid.drag(MapTool::Paint, {{2, 0}});
    // Cells 0..4: blocks at 0 and 2; cell 4 stays empty, its block would cover the mint block at 5.
    EXPECT_EQ(grid.origins(kBlue1), (Cells{{0, 0}, {2, 0}}));
    EXPECT_EQ(grid.At(4, 0).value, 0);
    EXPECT_EQ(grid.At(5, 0).value, kMint3);

    // Filling the green row replaces every green block, both cells of each, and nothing else.
    grid.use(BlockValue::Gold);
    grid.drag(MapTool::Paint, {{9, 1}});
    EXPECT_EQ(grid.origins(kGreen2), Cells{});
    EXPECT_EQ(grid.origins(kMint3), (Cells{{5, 0}, {7, 0}, {9, 0}, {11, 0}, {13, 0}, {15, 0}}));
    EXPECT_EQ(grid.origins(BlockValue::Gold).size(), 18u);
    EXPECT_TRUE(grid.consistent());
}

TEST(EditorGrid, ACommitRemovesEveryBlockItTouchesWhole) {
    struct Case {
        const char* name;
        int value;
        int x;
        Cells blue;  // the blue block's origins afterwards
    };
    // A blue block at (2, 3) covering (2, 3) and (3, 3).
    const Case cases[] = {
        {"gold over its left cell", BlockValue::Gold, 2, {}},
        {"gold over its right cell", BlockValue::Gold, 3, {}},
        {"a block over its right half", kGreen2, 3, {}},
        {"erase on its left cell", 0, 2, {}},
        {"erase on its right cell", 0, 3, {}},
        {"erase beside it", 0, 4, {{2, 3}}},
    };
    for (const Case& c : cases) {
        Grid grid;
        grid.put(kBlue1, 2, 3);
        grid.put(c.value, c.x, 3);
        EXPECT_EQ(grid.origins(kBlue1), c.blue) << c.name;
        EXPECT_TRUE(grid.consistent()) << c.name;
        if (c.value == 0) {
            EXPECT_EQ(grid.origins(), c.blue) << c.name;
        }
    }
}

TEST(EditorGrid, UndoSwapsTheGridWithTheSnapshotOfTheLastCommit) {
    Grid grid;
    grid.put(kBlue1, 0, 0);
    grid.put(kGreen2, 4, 4);
    grid.Undo();
    EXPECT_EQ(grid.origins(), (Cells{{0, 0}}));
    grid.Undo();  // a second undo redoes
    EXPECT_EQ(grid.origins(), (Cells{{0, 0}, {4, 4}}));

    // A drag that changes nothing still replaces the snapshot.
    grid.use(kBlue1);
    grid.drag(MapTool::Spuit, {{9, 9}});  // no commit: the snapshot stays
    grid.Undo();
    EXPECT_EQ(grid.origins(), (Cells{{0, 0}}));
    grid.Undo();
    grid.drag(MapTool::Pencil, {{17, 9}});  // places nothing, commits all the same
    grid.Undo();
    EXPECT_EQ(grid.origins(), (Cells{{0, 0}, {4, 4}}));
}

TEST(EditorGrid, ACancelledTouchEndsTheDragWithoutACommit) {
    Grid grid;
    grid.put(kBlue1, 0, 0);
    grid.use(kGreen2);
    grid.TouchBegan(cell(4, 4), MapTool::Pencil);
    grid.TouchMoved(cell(6, 4), MapTool::Pencil);
    grid.TouchCancelled();
    EXPECT_EQ(grid.origins(), (Cells{{0, 0}}));
    EXPECT_TRUE(grid.iArea.empty() && grid.iBlock.empty());
    EXPECT_EQ(grid.lastCell, cell(-1, -1));
    // The next drag starts clean, and undo still goes back before the last commit.
    grid.drag(MapTool::Pencil, {{8, 8}});
    EXPECT_EQ(grid.origins(), (Cells{{0, 0}, {8, 8}}));
    grid.Undo();
    EXPECT_EQ(grid.origins(), (Cells{{0, 0}}));
}

TEST(EditorGrid, TheEyedropperPicksTheChoicesOfACell) {
    Grid grid;
    grid.put(10306, 0, 0);  // orange, 6 hit points
    grid.put(BlockValue::Bomb, 0, 1);
    grid.put(BlockValue::Gold, 0, 2);
    grid.put(BlockValue::Invincible, 0, 3);
    grid.At(5, 5).value = 10400;  // 0 hit points: the hit point choice has no button for it
    struct Case {
        int x, y;
        SpuitPick pick;
    };
    const Case cases[] = {
        {0, 0, {1, 3, 5, -1}},  {1, 0, {1, 3, 5, -1}},   {0, 1, {2, -1, -1, 0}}, {0, 2, {2, -1, -1, 3}},
        {0, 3, {2, -1, -1, 2}}, {9, 9, {0, -1, -1, -1}}, {5, 5, {1, 4, -1, -1}},
    };
    for (const Case& c : cases) {
        auto pick = grid.Spuit(cell(c.x, c.y));
        ASSERT_TRUE(pick.has_value()) << c.x << "," << c.y;
        EXPECT_EQ(*pick, c.pick) << c.x << "," << c.y;
    }
    EXPECT_FALSE(grid.Spuit(cell(18, 0)).has_value());  // the right edge of the area: outside the grid
    EXPECT_FALSE(grid.Spuit(cell(0, -1)).has_value());
}

TEST(EditorGrid, TheCellUnderAPointTruncatesTowardZero) {
    Grid grid;
    const engine::Size area(720.f, 720.f);
    grid.gridSize = 18;  // 40 units a cell
    EXPECT_EQ(grid.GetMapIndex(Vec2(0, 0), area), cell(0, 0));
    EXPECT_EQ(grid.GetMapIndex(Vec2(39.9f, 80.f), area), cell(0, 2));
    EXPECT_EQ(grid.GetMapIndex(Vec2(-39.f, -1.f), area), cell(0, 0));
    EXPECT_EQ(grid.GetMapIndex(Vec2(720.f, 719.f), area), cell(18, 17));
    grid.gridSize = 22;
    EXPECT_EQ(grid.GetMapIndex(Vec2(100.f, 700.f), area), cell(3, 21));
}

TEST(EditorGrid, TransformChangesOnlyMatchingNormalBlocksAndUndoesExactly) {
    Grid grid;
    grid.gridSize = 26;
    grid.put(kBlue1, 0, 0);
    grid.put(kGreen2, 2, 0);
    grid.put(BlockValue::Bomb, 4, 0);
    grid.put(kBlue1, 17, 6);   // its second cell is hidden at 18: the block does not fit
    grid.put(kBlue1, 20, 20);  // hidden at 18, and not yet in the snapshot
    grid.gridSize = 18;
    EXPECT_FALSE(grid.BlockTrans(2, 2));
    ASSERT_TRUE(grid.BlockTrans(1, 3));
    EXPECT_EQ(grid.At(0, 0).value, 10003);
    EXPECT_EQ(grid.At(1, 0).value, 10003);
    EXPECT_EQ(grid.At(2, 0).value, kGreen2);
    EXPECT_EQ(grid.At(4, 0).value, BlockValue::Bomb);
    EXPECT_EQ(grid.At(20, 20).value, kBlue1);  // outside the grid
    EXPECT_EQ(grid.At(17, 6).value, kBlue1);
    grid.Undo();
    EXPECT_EQ(grid.At(0, 0).value, kBlue1);
    EXPECT_EQ(grid.At(1, 0).value, kBlue1);
    EXPECT_EQ(grid.At(20, 20).value, kBlue1);  // the hidden block survives the undo
    grid.gridSize = 26;
    EXPECT_EQ(grid.origins(kBlue1), (Cells{{0, 0}, {17, 6}, {20, 20}}));
}

TEST(EditorGrid, RowShiftsDropTheRowPushedOutAndUndoBringsItBack) {
    Grid grid;
    grid.gridSize = 26;
    grid.put(kBlue1, 0, 17);   // the top row at 18
    grid.put(kGreen2, 4, 0);   // the bottom row
    grid.put(kBlue1, 20, 20);  // hidden at 18, and not yet in the snapshot
    grid.gridSize = 18;
    grid.BlockVerticalMove(true);
    EXPECT_EQ(grid.origins(), (Cells{{4, 1}, {20, 20}}));
    EXPECT_TRUE(grid.consistent());
    grid.Undo();  // right after "Up": back as it was, hidden block included
    EXPECT_EQ(grid.origins(), (Cells{{0, 17}, {4, 0}, {20, 20}}));
    grid.Undo();
    grid.BlockVerticalMove(false);
    grid.BlockVerticalMove(false);
    EXPECT_EQ(grid.origins(), (Cells{{20, 20}}));  // the top row's block does not come back
    grid.BlockVerticalMove(true);
    grid.BlockVerticalMove(false);
    EXPECT_EQ(grid.origins(), (Cells{{20, 20}}));
}

TEST(EditorGrid, ARowPatternReplacesTheGridRowByRowFromTheBottom) {
    struct Case {
        std::string pattern;
        std::vector<std::pair<Cells, int>> blocks;  // origins by value
    };
    std::string twenty(20, '1');
    const Case cases[] = {
        {"10203", {{{{0, 0}}, 10001}, {{{3, 0}}, 10101}, {{{6, 0}}, 10201}}},
        {"8", {{{{0, 0}}, 10701}}},
        {"1x 2\r\n9", {{{{0, 0}}, 10001}, {{{2, 0}}, 10101}}},  // only '0'..'8' count
        // The digit at the last column starts no block and ends the row; "5" goes on to row 1.
        {std::string(17, '0') + "15", {{{{0, 1}}, 10401}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        Grid grid;
        grid.put(BlockValue::Bomb, 10, 10);
        grid.RowPattern(c.pattern);
        Cells all;
        for (const auto& [cells, value] : c.blocks) {
            EXPECT_EQ(grid.origins(value), cells) << "pattern " << c.pattern;
            all.insert(all.end(), cells.begin(), cells.end());
        }
        std::sort(all.begin(), all.end());
        EXPECT_EQ(grid.origins(), all) << "pattern " << c.pattern;
        EXPECT_TRUE(grid.consistent()) << "pattern " << c.pattern;
        grid.Undo();
        EXPECT_EQ(grid.origins(), Cells{}) << "pattern " << c.pattern;  // the snapshot is the emptied grid
    }
    Grid grid;
    grid.RowPattern(twenty);
    EXPECT_EQ(grid.origins().size(), 20u);
    EXPECT_EQ(grid.origins()[0], (std::pair<int, int>{0, 0}));
    for (int x = 0; x < 18; x += 2) {
        EXPECT_EQ(grid.At(x, 0).value, 10001);
        EXPECT_EQ(grid.At(x, 1).value, 10001);
    }
    EXPECT_EQ(grid.origins(), ([] {
                  Cells c;
                  for (int x = 0; x < 18; x += 2) c.insert(c.end(), {{x, 0}, {x, 1}});
                  c.insert(c.end(), {{0, 2}, {2, 2}});
                  std::sort(c.begin(), c.end());
                  return c;
              }()));
}

TEST(EditorGrid, MapRecordsLoadThroughACommitAndSaveColumnByColumn) {
    MapFileData data;
    auto add = [&](int x, int y, int value) {
        data.cellX.push_back(x);
        data.cellY.push_back(y);
        data.blockValue.push_back(value);
    };
    add(3, 0, kGreen2);
    add(2, 5, BlockValue::Gold);
    add(25, 1, kBlue1);  // its second cell falls outside the array
    add(26, 0, kBlue1);  // outside the array: dropped
    add(-1, 4, kBlue1);  // dropped
    add(4, 30, kBlue1);  // dropped
    add(0, 25, BlockValue::Bomb);
    Grid grid;
    grid.put(kBlue1, 8, 8);
    grid.LoadRecords(data);
    EXPECT_EQ(grid.origins(), (Cells{{0, 25}, {2, 5}, {3, 0}, {25, 1}}));
    EXPECT_EQ(grid.At(4, 0).offset, cell(1, 0));
    EXPECT_EQ(grid.At(1, 25).value, BlockValue::Bomb);
    EXPECT_TRUE(grid.consistent());
    grid.Undo();
    EXPECT_EQ(grid.origins(), Cells{});  // undo after a load shows an empty grid
    grid.Undo();

    grid.gridSize = 26;
    MapFileData saved;
    grid.AppendRecords(&saved);
    EXPECT_EQ(saved.cellX, (std::vector<int>{0, 2, 3, 25}));
    EXPECT_EQ(saved.cellY, (std::vector<int>{25, 5, 0, 1}));
    EXPECT_EQ(saved.blockValue, (std::vector<int>{BlockValue::Bomb, BlockValue::Gold, kGreen2, kBlue1}));
    grid.gridSize = 18;
    MapFileData small;
    grid.AppendRecords(&small);
    EXPECT_EQ(small.cellX, (std::vector<int>{2, 3}));

    // Deleting the cut block stays inside the array.
    grid.gridSize = 26;
    grid.put(0, 25, 1);
    EXPECT_EQ(grid.At(25, 1).value, 0);
}

TEST(EditorGrid, CountsTakeTheShownNormalBombAndMissileBlocks) {
    Grid grid;
    grid.gridSize = 26;
    grid.put(kBlue1, 20, 0);  // hidden at 18
    grid.put(kBlue1, 16, 2);  // reaches column 17: shown at 18
    grid.gridSize = 18;
    grid.put(kBlue1, 0, 0);
    grid.put(kGreen2, 2, 0);
    grid.put(BlockValue::Bomb, 4, 0);
    grid.put(BlockValue::Gold, 6, 0);
    grid.put(BlockValue::Invincible, 8, 0);
    EXPECT_EQ(grid.Counts(), (MapToolCounts{3, 1, 0}));
    EXPECT_EQ(grid.Counts().total(), 4);
    grid.gridSize = 26;
    grid.put(BlockValue::Missile, 10, 10);
    EXPECT_EQ(grid.Counts(), (MapToolCounts{4, 1, 1}));
}

}  // namespace
