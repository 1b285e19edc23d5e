// The batch buttons and boxes of the editor: boss hit points, the hit point
// transform of the open map and of map files, row shifts, the row pattern,
// the block statistics and the stage table import.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/MapFileData.h"
#include "core/StageFileData.h"
#include "editor_fixture.h"
#include "engine/ui/button.h"

namespace editortest {
namespace {

using engine::KeyCode;
using engine::Vec2;

const Vec2 kBossMode(850, 808);
const Vec2 kBossHp[] = {{50, 100}, {100, 100}, {200, 100}, {250, 100}};
const Vec2 kFrom(250, 200), kTo(300, 200), kTrans(275, 150), kUp(350, 150), kDown(350, 100);
const Vec2 kOutput(100, 50), kAllTrans(275, 50), kFirstBox(250, 95), kLastBox(295, 95);
const Vec2 kRowPattern(1220, 40), kCsv(120, 240);

class Batch : public EditorTest {
protected:
    void clickAt(Vec2 p) { click(p.x, p.y); }
    static void writeMap(const fs::path& path, int size, const std::vector<int>& values) {
        MapFileData map;
        map.MapSize = size;
        for (size_t k = 0; k < values.size(); ++k) {
            map.cellX.push_back(static_cast<int>(2 * k));
            map.cellY.push_back(0);
            map.blockValue.push_back(values[k]);
        }
        ASSERT_TRUE(FileManager::GetInstance()->WriteMapFile(path.string(), &map));
    }
    // The range boxes keep their text when clicked: clear it first.
    void retype(Vec2 box, const std::string& text) {
        clickAt(box);
        for (int i = 0; i < 5; ++i) engine::TextInput::deleteBackward();
        type(text);
    }
    static std::vector<int> values(const fs::path& path) {
        MapFileData* map = FileManager::GetInstance()->ReadMapFile(path.string());
        if (!map) return {};
        std::vector<int> out = map->blockValue;
        delete map;
        return out;
    }
};

TEST_F(Batch, BossHitPointsStepWithinZeroTo999) {
    clickAt(kBossMode);
    struct Case {
        int start, button, result;
    };
    const Case cases[] = {{1, 0, 0}, {5, 1, 4}, {0, 1, 0}, {995, 3, 999}, {999, 2, 999}, {20, 3, 30}};
    for (const Case& c : cases) {
        editor->bossHp = c.start;
        clickAt(kBossHp[c.button]);
        EXPECT_EQ(editor->bossHp, c.result);
        EXPECT_EQ(editor->bossHpLabel->getString(), std::to_string(c.result));
    }
}

TEST_F(Batch, TransChangesTheChosenHitPointsOfTheOpenMap) {
    for (int i = 0; i < 4; ++i) clickAt(kFrom);
    EXPECT_EQ(editor->transFromLabel->getString(), "1");  // 2, 3, 4, 1
    clickAt(kTo);
    clickAt(kTo);
    EXPECT_EQ(editor->transToLabel->getString(), "3");
    key(KeyCode::W);
    drag({{0, 0}});
    editor->hitPointChoice->select(1);
    drag({{4, 0}});
    clickAt(kTrans);
    EXPECT_EQ(editor->map.At(0, 0).value, 10003);
    EXPECT_EQ(editor->map.At(1, 0).value, 10003);
    EXPECT_EQ(editor->map.At(4, 0).value, 10002);
    harness->keyDown(KeyCode::LEFT_CTRL);
    key(KeyCode::Z);
    harness->keyUp(KeyCode::LEFT_CTRL);
    step();
    EXPECT_EQ(editor->map.At(0, 0).value, 10001);
    // From equal to to does nothing, not even a snapshot.
    clickAt(kTo);
    clickAt(kTo);
    clickAt(kTrans);
    harness->keyDown(KeyCode::LEFT_CTRL);
    key(KeyCode::Z);
    EXPECT_EQ(editor->map.At(0, 0).value, 10003);  // the undo still swaps with the transform's snapshot
}

TEST_F(Batch, AllTransRewritesTheMatchingMapsOfTheRange) {
    writeMap(level("N_00003"), 0, {10001, 20000});
    writeMap(level("N_00005"), 0, {10102});
    writeMap(level("N_00006"), 0, {10001});
    writeMap(level("B_00004"), 0, {10001});
    const std::string untouched = bytes(level("N_00005"));
    clickAt(kTo);  // from 1 to 2
    retype(kFirstBox, "5");
    retype(kLastBox, "3");
    clickAt(kAllTrans);
    EXPECT_EQ(values(level("N_00003")), (std::vector<int>{10001, 20000}));  // an empty range
    retype(kFirstBox, "3");
    retype(kLastBox, "5");
    fs::last_write_time(level("N_00005"), fs::file_time_type::clock::now() - std::chrono::hours(1));
    const auto before = fs::last_write_time(level("N_00005"));
    clickAt(kAllTrans);
    EXPECT_EQ(values(level("N_00003")), (std::vector<int>{10002, 20000}));
    EXPECT_EQ(bytes(level("N_00005")), untouched);
    EXPECT_EQ(fs::last_write_time(level("N_00005")), before);  // nothing matched: not written
    EXPECT_EQ(values(level("N_00006")), (std::vector<int>{10001}));
    EXPECT_EQ(values(level("B_00004")), (std::vector<int>{10001}));
    EXPECT_FALSE(fs::exists(level("N_00004")));
}

TEST_F(Batch, UpAndDownShiftTheRowsOfTheOpenMap) {
    key(KeyCode::W);
    drag({{0, 17}});
    drag({{4, 3}});
    clickAt(kUp);
    EXPECT_EQ(editor->map.At(0, 17).value, 0);
    EXPECT_EQ(editor->map.At(4, 4).value, 10001);
    clickAt(kDown);
    clickAt(kDown);
    EXPECT_EQ(editor->map.At(4, 2).value, 10001);
    EXPECT_EQ(editor->map.At(0, 16).value, 0);
}

TEST_F(Batch, ARowPatternReplacesTheGridWhenConfirmed) {
    key(KeyCode::W);
    drag({{8, 8}});
    clickAt(kRowPattern);
    engine::TextInput::insertText("10203");
    EXPECT_EQ(editor->map.At(0, 0).value, 0);  // nothing until Return
    key(KeyCode::ENTER);
    EXPECT_EQ(editor->map.At(0, 0).value, 10001);
    EXPECT_EQ(editor->map.At(3, 0).value, 10101);
    EXPECT_EQ(editor->map.At(7, 0).value, 10201);
    EXPECT_EQ(editor->map.At(8, 8).value, 0);
    EXPECT_EQ(editor->rowPatternBox->getText(), "10203");  // kept for the next edit
    clickAt(kRowPattern);
    EXPECT_EQ(editor->rowPatternBox->getText(), "10203");
    engine::TextInput::loseFocus();
}

TEST_F(Batch, OutputDataWritesALinePerNormalMapUpToTheFirstMissing) {
    writeMap(level("N_00001"), 0, {10001, 10002, 20000});
    writeMap(level("N_00002"), 5, {10001});  // a size without a half side: no line
    writeMap(level("N_00003"), 2, {30000, 40000, 50000});
    writeMap(level("N_00005"), 1, {10001});
    clickAt(kOutput);
    EXPECT_EQ(bytes(level("blockData.txt")), "9,3,2,1,0\n13,1,0,0,1\n");
    fs::remove(level("N_00001"));
    clickAt(kOutput);
    EXPECT_TRUE(fs::exists(level("blockData.txt")));
    EXPECT_EQ(bytes(level("blockData.txt")), "");
}

TEST_F(Batch, TheStageTableImportWritesAStageFilePerLine) {
    key(KeyCode::TAB);
    auto* csvButton = [&]() -> engine::Button* {
        for (engine::Node* child : editor->stagePanel->getChildren())
            if (auto* b = dynamic_cast<engine::Button*>(child); b && b->title() == "CsvDataSetting") return b;
        return nullptr;
    }();
    ASSERT_NE(csvButton, nullptr);
    clickAt(kCsv);  // no table: nothing happens
    EXPECT_EQ(csvButton->title(), "CsvDataSetting");
    fs::create_directories(level("stage.csv"));  // a folder of that name is no table either
    clickAt(kCsv);
    EXPECT_EQ(csvButton->title(), "CsvDataSetting");
    fs::remove(level("stage.csv"));

    // The second wave of this line starts past its 511th character.
    const std::string longLine =
        "S_00010,1,2,3,B_00002,30,0,0,0,0,0,4" + std::string(500, ' ') + ",N_00009,21,0,0,0,0,0,1";
    put(level("stage.csv"),
        "stage,s1,s2,s3\r\n"
        "S_00007,100,200,300,N_00012,21,1,0,1,0,0,3\r\n"
        "S_,1,2,3,N_00001,21,0,0,0,0,0,1\r\n"
        "S_00008,5\r\n"
        "S_00009,1,2,3,X_00001,21,0,0,0,0,0,1\r\n" +
            longLine +
            "\r\n"
            "S_00011,1,2,3\r\n");
    clickAt(kCsv);
    EXPECT_EQ(csvButton->title(), "END");
    EXPECT_EQ(bytes(level("S_00007")),
              std::string("\x64\0\0\0\xC8\0\0\0\x2C\x01\0\0", 12) + std::string("\x00\x0C\x00\x00\x00\x05\x03\x15", 8));
    EXPECT_FALSE(fs::exists(level("S_00000")));
    EXPECT_EQ(bytes(level("S_00008")), std::string("\x05\0\0\0\0\0\0\0\0\0\0\0", 12));
    EXPECT_EQ(bytes(level("S_00009")).size(), 12u);  // the wave of another type ends the waves
    // The long line is cut at 511 characters and ends the import.
    StageFileData* stage = FileManager::GetInstance()->ReadStageFile(10);
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->mapNumber, (std::vector<int>{2}));  // the second map id falls past the cut
    EXPECT_EQ(stage->BalSped, (std::vector<int>{30}));
    EXPECT_EQ(stage->MaxNum, (std::vector<int>{4}));
    delete stage;
    EXPECT_FALSE(fs::exists(level("S_00011")));
    EXPECT_TRUE(editor->waves.empty());  // the open stage is not reloaded
}

}  // namespace
}  // namespace editortest
