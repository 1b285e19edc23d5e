// The STAGE tab through clicks and typing: waves, their rows and previews,
// saving and loading stages, and opening a wave's map.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/MapFileData.h"
#include "core/StageFileData.h"
#include "editor_fixture.h"
#include "engine/nodes/draw_node.h"

namespace editortest {
namespace {

using engine::KeyCode;
using engine::Vec2;

// Add Wave belongs to the stage panel, while SAVE and LOAD sit in the top strip and act on
// whichever tab is shown.
const Vec2 kAddWave(120, 810), kSave(380, 908), kLoad(1200, 908);
// The three star inputs stand 40 apart going down: 750, 710 and 670 for i = 0, 1 and 2.
Vec2 starInput(int i) { return Vec2(160, 750.f - 40.f * i); }
// Widgets of wave row k, by their offset from the row's centre (760, 770 - 170 k).
Vec2 inRow(int k, float dx, float dy) { return Vec2(760.f + dx, 770.f - 170.f * k + dy); }
// Steps 0 to 5 are 20 apart and run from the largest decrease to the largest increase. For row 1,
// step 4 this gives x = 760 - 265 + 80 = 575 and y = 770 - 170 + 20 = 620.
Vec2 rowStep(int k, int step) { return inRow(k, -265.f + 20.f * step, 20); }
Vec2 rowBoss(int k) { return inRow(k, -180, 60); }
Vec2 rowNormal(int k) { return inRow(k, -250, 60); }
// The middle of the preview picture, which is also where the row's load button lies.
Vec2 rowPreview(int k) { return inRow(k, -370, 0); }
Vec2 rowBox(int k) { return inRow(k, -215, -20); }
Vec2 rowMaxNum(int k) { return inRow(k, 20, 20); }
Vec2 rowBalSped(int k) { return inRow(k, 20, -20); }
// The five boxes stand 40 apart, from -100 for j = 0 to +60 for j = 4. Box j stands for bit j of
// the wave's enemyMask.
Vec2 rowCheck(int k, int j) { return inRow(k, 40.f * j - 100.f, 60); }
Vec2 rowDelete(int k) { return inRow(k, 480, 65); }

class StageTab : public EditorTest {
protected:
    // The base set-up has to come first, since the TAB key needs an editor to act on. Each test
    // then starts on the STAGE tab with no waves.
    void SetUp() override {
        EditorTest::SetUp();
        key(KeyCode::TAB);
    }
    void clickAt(Vec2 p) { click(p.x, p.y); }
    // Clicks an input and types into it; the text is taken by the next capture.
    void typeInto(Vec2 input, const std::string& text) {
        clickAt(input);
        type(text);
    }
    // The five rows exist from the start and are only shown or hidden, so visibility, not the size
    // of waveRows, tells how many waves are on screen.
    std::vector<bool> shownRows() const {
        std::vector<bool> out;
        for (auto* row : editor->waveRows) out.push_back(row->isVisible());
        return out;
    }
    // Each record is {x, y, block value}. The function must return void because ASSERT_TRUE leaves
    // by a plain return; a failed write marks the test as failed but does not stop the caller.
    static void writeMap(const std::string& name, int bossKind, int bossHp, int size,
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
        ASSERT_TRUE(FileManager::GetInstance()->WriteMapFile("mapData/" + name, &map));
    }
};

TEST_F(StageTab, AddWaveShowsUpToFiveRowsOfNewWaves) {
    EXPECT_EQ(shownRows(), (std::vector<bool>{false, false, false, false, false}));
    // Six clicks for five rows: the last one must be ignored, neither adding a hidden wave nor
    // replacing one.
    for (int i = 0; i < 6; ++i) clickAt(kAddWave);
    EXPECT_EQ(shownRows(), (std::vector<bool>{true, true, true, true, true}));
    ASSERT_EQ(editor->waves.size(), 5u);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(editor->waves[k], MapToolWave());
        EXPECT_EQ(editor->waveMapBoxes[k]->getText(), "N_00001");
        EXPECT_EQ(editor->waveMapBoxes[k]->getColor(), engine::Color3B::RED);  // no map 1 yet
        EXPECT_EQ(editor->waveInfoLabels[k]->getString(), "");
        EXPECT_EQ(editor->waveBalSpedFields[k]->getString(), "1");
        for (int j = 0; j < 5; ++j)
            EXPECT_FALSE(static_cast<engine::CheckBox*>(editor->waveCheckNodes[k]->getChildByTag(j))->isSelected());
    }
}

TEST_F(StageTab, RowButtonsEditTheirWaveAndKeepWhatWasTyped) {
    for (int i = 0; i < 4; ++i) clickAt(kAddWave);
    // Four waves on maps 1, 2, 3, 4; the third with a typed budget.
    for (int k = 1; k < 4; ++k)
        for (int n = 0; n < k; ++n) clickAt(rowStep(k, 3));
    typeInto(rowMaxNum(2), "7");
    clickAt(rowCheck(2, 0));
    clickAt(rowCheck(2, 2));
    // Removing wave 1 moves the later waves up a row. The typed 7 must already be in its wave by
    // then, or it would stay behind in the text field of row 2 instead of moving to row 1.
    clickAt(rowDelete(1));
    ASSERT_EQ(editor->waves.size(), 3u);
    EXPECT_EQ(editor->waves[0].mapNumber, 1);
    EXPECT_EQ(editor->waves[1].mapNumber, 3);
    EXPECT_EQ(editor->waves[2].mapNumber, 4);
    EXPECT_EQ(editor->waves[1].MaxNum, 7);  // captured before the delete
    // Boxes 0 and 2 are ticked, which gives 1 + 4 = 5.
    EXPECT_EQ(editor->waves[1].enemyMask, 5);
    EXPECT_EQ(editor->waveMaxNumFields[1]->getString(), "7");
    EXPECT_EQ(shownRows(), (std::vector<bool>{true, true, true, false, false}));

    // Steps clamp to 1..99999; a typed map box sets the number and redraws every row.
    editor->waves[0].mapNumber = 5;
    // A step of ten down from 5 would give -5, so the number stops at 1. The step of a hundred up
    // below then gives 101.
    clickAt(rowStep(0, 1));
    EXPECT_EQ(editor->waves[0].mapNumber, 1);
    clickAt(rowStep(0, 5));
    EXPECT_EQ(editor->waveMapBoxes[0]->getText(), "N_00101");
    // Confirming a map number redraws the rows from the stored waves without first reading the
    // other fields. The 30 typed here is therefore lost, while the same text followed by Add Wave
    // is kept.
    typeInto(rowBalSped(2), "30");  // typed, not yet captured
    clickAt(rowBox(0));
    EXPECT_EQ(editor->waveMapBoxes[0]->getText(), "");
    type("42");
    EXPECT_EQ(editor->waves[0].mapNumber, 42);
    EXPECT_EQ(editor->waveMapBoxes[0]->getText(), "N_00042");
    EXPECT_EQ(editor->waveBalSpedFields[2]->getString(), "1");  // replaced by the stored value
    // Typed and captured by Add Wave.
    typeInto(rowBalSped(2), "30");
    clickAt(kAddWave);
    EXPECT_EQ(editor->waves[2].BalSped, 30);
}

TEST_F(StageTab, ARowShowsItsMapPreviewAndOpensTheMap) {
    writeMap("B_00012", 2, 300, 1, {{0, 0, 10001}, {21, 21, 50000}});
    clickAt(kAddWave);
    // Eleven single steps take the wave from map 1 to map 12; the boss button then changes only
    // the type, which selects the B_ file with that number.
    for (int n = 0; n < 11; ++n) clickAt(rowStep(0, 3));
    clickAt(rowBoss(0));
    EXPECT_EQ(editor->waves[0].mapType, 1);
    EXPECT_EQ(editor->waveMapBoxes[0]->getText(), "B_00012");
    EXPECT_EQ(editor->waveMapBoxes[0]->getColor(), engine::Color3B::WHITE);
    // The stored size code 1 means a 22 grid, and the boss kind is shown counted from 1, so the
    // stored 2 reads as 3.
    EXPECT_EQ(editor->waveInfoLabels[0]->getString(), "MapSize 22  BossKind 3  BossHp 300");
    engine::ColorLayer* preview = editor->wavePreviews[0];
    ASSERT_EQ(preview->getChildrenCount(), 3u);  // the lines and two blocks
    auto* lines = dynamic_cast<engine::DrawNode*>(preview->getChildren()[0]);
    ASSERT_NE(lines, nullptr);
    // A 22 grid has 23 lines each way, 46 together.
    EXPECT_EQ(lines->lines().size(), 46u);
    auto* gold = dynamic_cast<engine::Sprite*>(preview->getChildren()[2]);
    EXPECT_FLOAT_EQ(gold->getContentSize().width, 150.f / 22);
    // The picture is 150 wide, so a cell is about 6.82. Cell 21 starts at about 143.18 and ends
    // exactly at the picture's edge.
    EXPECT_FLOAT_EQ(gold->getPosition().x, 150.f / 22 * 21);

    // The preview takes no click: the load button under it opens the map on the MAP tab.
    clickAt(rowPreview(0));
    EXPECT_TRUE(editor->mapPanel->isVisible());
    EXPECT_EQ(editor->mapModeChoice->selectedIndex(), 1);
    EXPECT_EQ(editor->fileNameBox->getText(), "B_00012");
    EXPECT_EQ(editor->map.gridSize, 22);
    EXPECT_EQ(editor->map.At(21, 21).value, 50000);
    EXPECT_EQ(editor->bossHp, 300);

    // Back on the STAGE tab: a missing map shows red, no info and no preview, and opens nothing.
    key(KeyCode::TAB);
    // The type goes back to normal and the number stays 12, so the row now names a file that does
    // not exist. The old preview has to be cleared, not left standing.
    clickAt(rowNormal(0));
    EXPECT_EQ(editor->waveMapBoxes[0]->getText(), "N_00012");
    EXPECT_EQ(editor->waveMapBoxes[0]->getColor(), engine::Color3B::RED);
    EXPECT_EQ(editor->wavePreviews[0]->getChildrenCount(), 0u);
    clickAt(rowPreview(0));
    EXPECT_TRUE(editor->stagePanel->isVisible());

    // A map of no known size shows its info and an empty preview.
    writeMap("N_00012", 0, 0, 7, {{0, 0, 10001}});
    // The row is already of the normal type; the click is repeated so that the row reads the file
    // just written.
    clickAt(rowNormal(0));
    EXPECT_EQ(editor->waveMapBoxes[0]->getColor(), engine::Color3B::WHITE);
    EXPECT_EQ(editor->wavePreviews[0]->getChildrenCount(), 0u);
}

TEST_F(StageTab, SaveAndLoadAStage) {
    clickAt(kSave);  // no waves: nothing written
    EXPECT_FALSE(fs::exists(level("S_00001")));
    clickAt(kAddWave);
    clickAt(kAddWave);
    typeInto(starInput(0), "100");
    // Only the leading digits count, so "200x" is stored as 200, and the empty input after it is
    // stored as 0.
    typeInto(starInput(1), "200x");
    typeInto(starInput(2), "");
    clickAt(rowBoss(1));
    // Three steps of ten take the map number from 1 to 31.
    for (int n = 0; n < 3; ++n) clickAt(rowStep(1, 4));
    typeInto(rowMaxNum(1), "3");
    typeInto(rowBalSped(1), "21");
    clickAt(rowCheck(1, 1));
    clickAt(kSave);
    // The lengths are given because the data holds zero bytes, at which a string built from the
    // literal alone would end. The total is 12 bytes for the stars and 8 for each of the two
    // waves.
    const std::string expected = std::string("\x64\0\0\0\xC8\0\0\0\0\0\0\0", 12) +
                                 std::string("\x00\x01\x00\x00\x00\x00\x00\x01", 8) +
                                 std::string("\x01\x1F\x00\x00\x00\x02\x03\x15", 8);
    EXPECT_EQ(bytes(level("S_00001")), expected);
    EXPECT_EQ(editor->fileNameBox->getColor(), engine::Color3B::WHITE);

    // Loading replaces the waves; a missing stage empties them.
    clickAt(rowDelete(0));
    // The state is made to differ from the file first, with one wave deleted and a star changed,
    // so a load that did nothing would be noticed.
    editor->star1 = 9;
    clickAt(kLoad);
    ASSERT_EQ(editor->waves.size(), 2u);
    EXPECT_EQ(editor->waves[1], (MapToolWave{1, 31, 2, 3, 21}));
    EXPECT_EQ(editor->star1, 100);
    EXPECT_EQ(editor->starFields[1]->getString(), "200");
    // Moves on to stage 2, which was never saved. Loading it must clear the waves and stars, not
    // keep those of stage 1.
    key(KeyCode::RIGHT_ARROW);
    clickAt(kLoad);
    EXPECT_TRUE(editor->waves.empty());
    EXPECT_EQ(editor->star1, 0);
    EXPECT_EQ(shownRows(), (std::vector<bool>{false, false, false, false, false}));
}

// Waves beyond the fifth are dropped on loading, not kept out of sight, so saving afterwards
// writes a file of five waves over the one of seven.
TEST_F(StageTab, AStageOfMoreWavesThanRowsEditsItsFirstFive) {
    StageFileData stage;
    stage.Star1 = 1;
    for (int w = 1; w <= 7; ++w) {
        stage.mapType.push_back(0);
        stage.mapNumber.push_back(w);
        stage.enemyMask.push_back(0);
        stage.MaxNum.push_back(w);
        stage.BalSped.push_back(20);
    }
    ASSERT_TRUE(FileManager::GetInstance()->WriteStageFile(1, &stage));
    clickAt(kLoad);
    ASSERT_EQ(editor->waves.size(), 5u);
    EXPECT_EQ(editor->waves[4].mapNumber, 5);
    EXPECT_EQ(shownRows(), (std::vector<bool>{true, true, true, true, true}));
    clickAt(kAddWave);  // full
    EXPECT_EQ(editor->waves.size(), 5u);
    clickAt(kSave);
    EXPECT_EQ(bytes(level("S_00001")).size(), 12u + 5 * 8);
}

// Both waves carry number 16, so only the type separates them: 1 names a B_ file and 2 a G_ file.
// No row button is used to choose type 2, so it must survive loading and saving unchanged.
TEST_F(StageTab, AWaveOfAGoldMapNamesPreviewsAndOpensThatMap) {
    writeMap("G_00016", 0, 0, 0, {{3, 3, 50000}});
    StageFileData stage;
    stage.mapType = {1, 2};
    stage.mapNumber = {16, 16};
    stage.enemyMask = {0, 0};
    stage.MaxNum = {0, 0};
    stage.BalSped = {20, 20};
    ASSERT_TRUE(FileManager::GetInstance()->WriteStageFile(1, &stage));
    clickAt(kLoad);
    EXPECT_EQ(editor->waveMapBoxes[0]->getText(), "B_00016");
    EXPECT_EQ(editor->waveMapBoxes[1]->getText(), "G_00016");
    EXPECT_EQ(editor->waveMapBoxes[1]->getColor(), engine::Color3B::WHITE);
    EXPECT_EQ(editor->wavePreviews[1]->getChildrenCount(), 2u);  // the lines and the gold block
    clickAt(kSave);                                              // the wave keeps its type
    // Offset 20 is the 12 bytes of stars plus the 8 of the first wave, which is the type byte of
    // the second wave.
    EXPECT_EQ(bytes(level("S_00001")).substr(20, 1), std::string("\x02", 1));
    clickAt(rowPreview(1));
    EXPECT_TRUE(editor->mapPanel->isVisible());
    EXPECT_EQ(editor->mapModeChoice->selectedIndex(), 2);
    EXPECT_EQ(editor->fileNameBox->getText(), "G_00016");
    EXPECT_EQ(editor->map.At(3, 3).value, 50000);
}

// A stage file may hold numbers outside the range the editor allows. Adding 100 to INT_MAX or
// taking 100 from INT_MIN directly would overflow a signed int, so the step has to limit the
// number without doing so.
TEST_F(StageTab, NumberStepsHoldANumberFromAStageFileWithinTheRange) {
    writeMap("N_2147483647", 0, 0, 0, {});
    StageFileData stage;
    stage.mapType = {0, 0};
    stage.mapNumber = {INT_MAX, INT_MIN};
    stage.enemyMask = {0, 0};
    stage.MaxNum = {0, 0};
    stage.BalSped = {20, 20};
    ASSERT_TRUE(FileManager::GetInstance()->WriteStageFile(1, &stage));
    clickAt(kLoad);
    clickAt(rowStep(0, 5));
    clickAt(rowStep(1, 0));
    EXPECT_EQ(editor->waves[0].mapNumber, 99999);
    EXPECT_EQ(editor->waves[1].mapNumber, 1);

    // The same number opened on the MAP tab steps into the range too.
    clickAt(kLoad);
    clickAt(rowPreview(0));
    // Opening the map carries the number over as it is; only the next step pulls it into the
    // range.
    ASSERT_EQ(editor->mapNumber, INT_MAX);
    key(KeyCode::PAGE_UP);
    EXPECT_EQ(editor->mapNumber, 99999);
    EXPECT_EQ(editor->fileNameBox->getText(), "N_99999");
}

}  // namespace
}  // namespace editortest
