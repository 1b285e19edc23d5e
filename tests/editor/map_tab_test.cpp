// The MAP tab through clicks, drags and keys: modes and palettes, drawing
// on the map area and what the grid view shows, saving and loading maps.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/MapFileData.h"
#include "editor_fixture.h"

namespace editortest {
namespace {

using engine::KeyCode;
using engine::Vec2;

// Widgets of the MAP tab and the top strip.
const Vec2 kSize[] = {{360, 808}, {460, 808}, {560, 808}};
const Vec2 kMode[] = {{700, 808}, {850, 808}, {1000, 808}, {1150, 808}};
const Vec2 kSpuit(120, 788), kPencil(50, 808);
const Vec2 kKindErase(50, 708), kKindNormal(150, 708), kKindSpecial(250, 708);
Vec2 colourButton(int i) { return Vec2(100.f * (i % 2 + 1), 600.f - 50.f * (i / 2)); }
Vec2 hitPointButton(int hp) { return Vec2(50.f * ((hp - 1) % 5 + 1), 350.f - 50.f * ((hp - 1) / 5)); }
Vec2 specialButton(int i) { return colourButton(i); }
Vec2 bossKindButton(int i) { return Vec2(50.f * (i + 1), 150); }
const Vec2 kBossHp[] = {{50, 100}, {100, 100}, {200, 100}, {250, 100}};
const Vec2 kSave(380, 908), kLoad(1200, 908);

class MapTab : public EditorTest {
protected:
    void clickAt(Vec2 p) { click(p.x, p.y); }
    // The sprites the grid view draws at one drawing order.
    std::vector<engine::Sprite*> drawn(int tag) const {
        std::vector<engine::Sprite*> out;
        for (engine::Node* child : editor->mapArea->getChildren())
            if (child->getTag() == tag) out.push_back(dynamic_cast<engine::Sprite*>(child));
        return out;
    }
    static bool shows(engine::Sprite* sprite, const char* frame) {
        return sprite->frame() == engine::SpriteFrameCache::find(frame);
    }
    // The texts of the number labels drawn in red.
    std::vector<std::string> redNumbers() const {
        std::vector<std::string> out;
        for (engine::Node* child : editor->mapArea->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child))
                if (label->textColor() == engine::Color4B(255, 0, 0, 255)) out.push_back(label->getString());
        return out;
    }
    static void writeMap(const fs::path& path, int bossKind, int bossHp, int size,
                         const std::vector<std::vector<int>>& records) {
        MapFileData map;
        map.BossKind = bossKind;
        map.BossHp = bossHp;
        map.MapSize = size;
        for (const auto& r : records) {
            map.cellX.push_back(r[0]);
            map.cellY.push_back(r[1]);
            map.blockValue.push_back(r[2]);
        }
        ASSERT_TRUE(FileManager::GetInstance()->WriteMapFile(path.string(), &map));
    }
};

TEST_F(MapTab, MapModesSetTheSpecialButtonsTheBossHpAndThePanels) {
    struct Case {
        int mode;
        const char* name;
        bool special[4];
        int bossHp;
        bool bossPanel, countsPanel;
    };
    const Case cases[] = {
        {1, "B_00001", {false, false, true, false}, 1, true, false},
        {2, "G_00001", {false, false, false, true}, 0, false, false},
        {3, "M_00001", {false, false, false, false}, 0, false, false},
        {0, "N_00001", {true, true, true, false}, 0, false, true},
    };
    for (const Case& c : cases) {
        clickAt(kMode[c.mode]);
        EXPECT_EQ(editor->fileNameBox->getText(), c.name);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(editor->specialChoice->button(i)->isVisible(), c.special[i]) << c.mode;
        EXPECT_EQ(editor->bossHp, c.bossHp) << c.mode;
        EXPECT_EQ(editor->bossHpLabel->getString(), std::to_string(c.bossHp)) << c.mode;
        EXPECT_EQ(editor->bossPanel->isVisible(), c.bossPanel) << c.mode;
        EXPECT_EQ(editor->countsPanel->isVisible(), c.countsPanel) << c.mode;
    }

    // A special choice hidden by the mode stays selected and keeps drawing.
    clickAt(kKindSpecial);
    EXPECT_EQ(editor->specialChoice->selectedIndex(), 0);  // bomb
    clickAt(kMode[2]);
    drag({{0, 0}});
    EXPECT_EQ(editor->map.At(0, 0).value, 20000);
    clickAt(specialButton(3));  // gold
    drag({{5, 5}});
    EXPECT_EQ(editor->map.At(5, 5).value, 50000);
    clickAt(specialButton(0));  // hidden: takes no click
    EXPECT_EQ(editor->specialChoice->selectedIndex(), 3);
}

TEST_F(MapTab, BlockKindsShowTheirPalettesAndPickTheValueDrawn) {
    clickAt(kKindNormal);
    EXPECT_TRUE(editor->colourPalette->isVisible());
    EXPECT_FALSE(editor->specialPalette->isVisible());
    clickAt(colourButton(3));  // orange
    clickAt(hitPointButton(6));
    drag({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    EXPECT_EQ(editor->map.At(0, 0).value, 10306);
    EXPECT_EQ(editor->map.At(2, 0).value, 10306);
    EXPECT_EQ(editor->map.At(3, 0).offset, Vec2(1, 0));
    clickAt(kKindSpecial);
    EXPECT_FALSE(editor->colourPalette->isVisible());
    EXPECT_TRUE(editor->specialPalette->isVisible());
    clickAt(specialButton(1));
    drag({{0, 2}});
    EXPECT_EQ(editor->map.At(0, 2).value, 30000);
    clickAt(kKindErase);
    EXPECT_FALSE(editor->specialPalette->isVisible());
    drag({{3, 0}});  // the right half of a block erases it whole
    EXPECT_EQ(editor->map.At(2, 0).value, 0);
    EXPECT_EQ(editor->map.At(0, 0).value, 10306);
}

TEST_F(MapTab, TheGridViewShowsBlocksHitPointsPendingBlocksAndTheCellUnderTheFinger) {
    clickAt(kKindNormal);
    clickAt(hitPointButton(7));
    drag({{0, 0}});
    clickAt(hitPointButton(3));
    drag({{2, 0}});
    clickAt(kKindSpecial);
    drag({{4, 0}});  // bomb
    clickAt(specialButton(2));
    drag({{6, 0}});  // invincible
    clickAt(kKindNormal);
    drag({{8, 5}});
    auto blocks = drawn(5);
    ASSERT_EQ(blocks.size(), 5u);
    EXPECT_TRUE(shows(blocks[0], "block_blue_04.webp"));
    ASSERT_EQ(blocks[0]->getChildrenCount(), 1u);
    EXPECT_EQ(dynamic_cast<engine::Label*>(blocks[0]->getChildren()[0])->getString(), "7");
    EXPECT_TRUE(shows(blocks[1], "block_blue_03.webp"));
    EXPECT_EQ(blocks[1]->getChildrenCount(), 0u);
    EXPECT_TRUE(shows(blocks[2], "block_bomb.webp"));
    EXPECT_TRUE(shows(blocks[3], "block_invincibility.webp"));
    EXPECT_EQ(blocks[0]->getContentSize(), engine::Size(80, 40));
    EXPECT_EQ(blocks[0]->getPosition(), Vec2(0, 0));
    EXPECT_EQ(blocks[3]->getContentSize(), engine::Size(80, 40));
    EXPECT_EQ(blocks[4]->getPosition(), Vec2(320, 200));
    // TOTAL, normal, bomb, missile: invincible blocks are not counted.
    const char* counts[] = {"4", "3", "1", "0"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(editor->countLabels[i]->getString(), counts[i]);

    // While a finger is down: its column and row numbers in red, the pending blocks highlighted.
    clickAt(kKindErase);
    clickAt(kPencil);
    const Vec2 p = cellCentre(3, 5);
    harness->touchDown(p.x, p.y);
    step();
    EXPECT_EQ(redNumbers(), (std::vector<std::string>{"4", "4", "13", "13"}));
    const Vec2 q = cellCentre(8, 5);
    harness->touchMove(q.x, q.y);
    step();
    // Erasing shows only highlights over the cells it would clear.
    auto pending = drawn(10);
    ASSERT_EQ(pending.size(), 2u);
    for (engine::Sprite* s : pending) {
        EXPECT_EQ(s->frame(), nullptr);
        ASSERT_EQ(s->getChildrenCount(), 1u);
        EXPECT_TRUE(shows(dynamic_cast<engine::Sprite*>(s->getChildren()[0]), "selected2.png"));
    }
    harness->touchUp(q.x, q.y);
    step();
    EXPECT_TRUE(redNumbers().empty());
    EXPECT_TRUE(drawn(10).empty());
    EXPECT_EQ(editor->map.At(8, 5).value, 0);

    // A rectangle drawn over two rows shows its four blocks highlighted until the touch ends.
    clickAt(kKindNormal);
    key(KeyCode::DIGIT_4);
    harness->touchDown(cellCentre(0, 10).x, cellCentre(0, 10).y);
    step();
    harness->touchMove(cellCentre(3, 11).x, cellCentre(3, 11).y);
    step();
    pending = drawn(10);
    ASSERT_EQ(pending.size(), 4u);
    for (engine::Sprite* s : pending) EXPECT_TRUE(shows(s, "block_blue_03.webp"));
    EXPECT_EQ(editor->map.At(2, 11).value, 0);
    harness->touchUp(cellCentre(3, 11).x, cellCentre(3, 11).y);
    step();
    EXPECT_TRUE(drawn(10).empty());
    EXPECT_EQ(editor->map.At(2, 11).value, 10003);
}

TEST_F(MapTab, GridSizesHideAndShowTheCellsBeyondAndNumberRowsFromTheTop) {
    clickAt(kSize[2]);
    EXPECT_EQ(editor->map.gridSize, 26);
    clickAt(kKindNormal);
    drag({{20, 20}});
    drag({{0, 0}});
    EXPECT_EQ(editor->countLabels[0]->getString(), "2");
    clickAt(kSize[0]);
    EXPECT_EQ(drawn(5).size(), 1u);
    EXPECT_EQ(editor->countLabels[0]->getString(), "1");
    clickAt(kSize[1]);
    EXPECT_EQ(editor->map.gridSize, 22);
    // The row numbers read 1 at the top and 22 at the bottom, columns 1 to 22 from the left.
    std::vector<std::string> leftColumn;
    for (engine::Node* child : editor->mapArea->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(child); label && label->getPosition().x == -10)
            leftColumn.push_back(label->getString());
    ASSERT_EQ(leftColumn.size(), 22u);
    EXPECT_EQ(leftColumn.front(), "22");
    EXPECT_EQ(leftColumn.back(), "1");
    clickAt(kSize[2]);
    EXPECT_EQ(drawn(5).size(), 2u);
}

TEST_F(MapTab, TheEyedropperPicksFromACellAndNothingOutsideTheGrid) {
    clickAt(kKindNormal);
    clickAt(colourButton(3));
    clickAt(hitPointButton(6));
    drag({{4, 4}});
    clickAt(kKindSpecial);
    clickAt(kSpuit);
    drag({{5, 4}});
    EXPECT_EQ(editor->blockKindChoice->selectedIndex(), 1);
    EXPECT_EQ(editor->colourChoice->selectedIndex(), 3);
    EXPECT_EQ(editor->hitPointChoice->selectedIndex(), 5);
    EXPECT_TRUE(editor->colourPalette->isVisible());
    EXPECT_EQ(editor->toolChoice->selectedIndex(), 4);  // the tool stays
    clickAt(kKindSpecial);
    // The area's right edge is inside the area but beyond the last column.
    click(1140, cellCentre(0, 4).y);
    EXPECT_EQ(editor->blockKindChoice->selectedIndex(), 2);
    drag({{9, 9}});  // an empty cell: erase
    EXPECT_EQ(editor->blockKindChoice->selectedIndex(), 0);
}

TEST_F(MapTab, ACancelledTouchDrawsNothing) {
    clickAt(kKindNormal);
    const Vec2 a = cellCentre(0, 0), b = cellCentre(5, 0);
    harness->touchDown(a.x, a.y);
    step();
    harness->touchMove(b.x, b.y);
    step();
    harness->touchCancel(b.x, b.y);
    step();
    EXPECT_EQ(editor->map.At(0, 0).value, 0);
    EXPECT_TRUE(drawn(10).empty());
    EXPECT_TRUE(redNumbers().empty());
    drag({{8, 8}});  // the next drag starts clean
    EXPECT_EQ(editor->map.At(8, 8).value, 10001);
    EXPECT_EQ(editor->map.At(2, 0).value, 0);
    editor->Undo();
    EXPECT_EQ(editor->map.At(8, 8).value, 0);
}

// Tab while the button is held hides the map area, which then gets nothing
// more of that touch: the drag ends there, without a commit.
TEST_F(MapTab, ATabSwitchDuringADragEndsItWithoutACommit) {
    clickAt(kKindNormal);
    const Vec2 a = cellCentre(0, 0), b = cellCentre(2, 0), c = cellCentre(4, 0);
    harness->touchDown(a.x, a.y);
    step();
    harness->touchMove(b.x, b.y);
    step();
    ASSERT_EQ(drawn(10).size(), 2u);  // two pending blocks
    key(KeyCode::TAB);
    EXPECT_TRUE(editor->map.iArea.empty() && editor->map.iBlock.empty());
    EXPECT_TRUE(drawn(10).empty());
    EXPECT_TRUE(redNumbers().empty());
    // Back on the MAP tab with the button still held: the rest of the touch draws nothing.
    key(KeyCode::TAB);
    harness->touchMove(c.x, c.y);
    step();
    harness->touchUp(c.x, c.y);
    step();
    for (int x = 0; x < 6; ++x) EXPECT_EQ(editor->map.At(x, 0).value, 0) << x;
    EXPECT_TRUE(drawn(10).empty());

    // The next click draws its one block, and that is what is saved.
    drag({{8, 8}});
    clickAt(kSave);
    std::unique_ptr<MapFileData> saved(FileManager::GetInstance()->ReadMapFile("mapData/N_00001"));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->cellX, std::vector<int>{8});
    EXPECT_EQ(saved->cellY, std::vector<int>{8});
}

TEST_F(MapTab, SaveWritesTheGridAsTheGameReadsItAndLoadBringsItBack) {
    clickAt(kMode[1]);  // Boss
    clickAt(bossKindButton(2));
    clickAt(kBossHp[3]);
    clickAt(kBossHp[3]);
    clickAt(kBossHp[1]);  // 1 + 10 + 10 - 1
    EXPECT_EQ(editor->bossHpLabel->getString(), "20");
    clickAt(kSize[1]);
    editor->mapNumber = 12;
    clickAt(kKindNormal);
    clickAt(colourButton(6));
    clickAt(hitPointButton(9));
    drag({{3, 0}});
    drag({{2, 5}});
    clickAt(kKindSpecial);
    clickAt(specialButton(2));  // invincible, the only special the boss mode shows
    drag({{0, 21}});
    clickAt(kSave);
    EXPECT_FALSE(fs::exists(level("N_00012")));
    // Header: kind 2, HP 20, size 1; then the blocks column by column, each from the bottom.
    const std::string expected = std::string("\x02\x14\x00\x01", 4) + std::string("\x00\x15\x40\x9C", 4) +
                                 std::string("\x02\x05\x71\x29", 4) + std::string("\x03\x00\x71\x29", 4);
    EXPECT_EQ(bytes(level("B_00012")), expected);
    MapFileData* read = FileManager::GetInstance()->ReadMapFile(MapType::Boss, 12);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->blockValue, (std::vector<int>{40000, 10609, 10609}));
    delete read;
    EXPECT_EQ(editor->fileNameBox->getColor(), engine::Color3B::WHITE);

    // Loading: Undo shows the emptied grid, a second Undo the loaded map.
    clickAt(kSize[0]);
    clickAt(kMode[0]);
    clickAt(kMode[1]);
    clickAt(kLoad);
    EXPECT_EQ(editor->map.gridSize, 22);
    EXPECT_EQ(editor->bossKindChoice->selectedIndex(), 2);
    EXPECT_EQ(editor->bossHp, 20);
    EXPECT_EQ(editor->map.At(4, 0).value, 10609);
    EXPECT_EQ(editor->map.At(0, 21).value, 40000);
    key(KeyCode::LEFT_CTRL);  // a press and a release: not held
    harness->keyDown(KeyCode::LEFT_CTRL);
    key(KeyCode::Z);
    EXPECT_EQ(editor->map.At(4, 0).value, 0);
    key(KeyCode::Z);
    EXPECT_EQ(editor->map.At(4, 0).value, 10609);
    harness->keyUp(KeyCode::LEFT_CTRL);
    step();

    // A map that cannot be read empties the grid and takes the mode's boss HP.
    editor->mapNumber = 13;
    clickAt(kLoad);
    EXPECT_EQ(editor->map.At(4, 0).value, 0);
    EXPECT_EQ(editor->bossHp, 1);
    EXPECT_EQ(editor->fileNameBox->getColor(), engine::Color3B::RED);
    clickAt(kMode[0]);
    clickAt(kLoad);
    EXPECT_EQ(editor->bossHp, 0);

    // An empty grid saves the header alone.
    editor->mapNumber = 14;
    clickAt(kSave);
    EXPECT_EQ(bytes(level("N_00014")), std::string("\x02\x00\x00\x01", 4));
}

TEST_F(MapTab, LoadingKeepsWhatTheEditorCannotHold) {
    // A boss kind and a size without buttons, cells outside the array and a colour without an image.
    writeMap(level("N_00001"), 7, 5, 9, {{30, 0, 10001}, {-2, 3, 10001}, {1, 1, 10901}, {25, 25, 10101}});
    clickAt(kSize[2]);
    clickAt(kMode[1]);
    clickAt(bossKindButton(3));
    clickAt(kMode[0]);
    clickAt(kLoad);
    EXPECT_EQ(editor->bossKindChoice->selectedIndex(), 3);  // nothing selected in its place
    EXPECT_EQ(editor->map.gridSize, 26);
    EXPECT_EQ(editor->bossHp, 5);
    EXPECT_EQ(editor->map.At(1, 1).value, 10901);
    EXPECT_EQ(editor->map.At(25, 25).value, 10101);  // its second cell lies outside: dropped
    EXPECT_EQ(editor->map.At(0, 0).value, 0);
    auto blocks = drawn(5);
    ASSERT_EQ(blocks.size(), 1u);            // the block at (25, 25) does not fit
    EXPECT_EQ(blocks[0]->frame(), nullptr);  // colour 9: an empty cell
    EXPECT_EQ(editor->countLabels[1]->getString(), "1");
}

}  // namespace
}  // namespace editortest
