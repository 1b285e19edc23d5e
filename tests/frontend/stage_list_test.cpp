// The stage list: its cells and slots along the snake path, what a slot shows
// for locked, starred, boss and bonus stages, cells reused while scrolling,
// and the rule that tells a tap that starts a stage from a drag that scrolls.

#include <set>
#include <string>
#include <vector>

#include "core/MapFileData.h"
#include "engine/scene/event_dispatcher.h"
#include "engine/ui/menu_item.h"
#include "frontend/ListItemDelegate.h"
#include "frontend/ScrollMenu.h"
#include "frontend_fixture.h"
#include "gameplay/GameScene.h"

namespace fronttest {
namespace {

using engine::Vec2;

// A star record of n cleared stages, one star each, then `extra` members;
// the day's attendance is taken, so no popup comes over the menu.
std::string Record(int cleared, const std::string& extra = "") {
    std::string list = "[";
    for (int i = 0; i < cleared; ++i) list += i ? ",1" : "1";
    return R"({"saveCount":1,"lastAccessEventTime":1700000000,"starList":)" + list + "]" + extra + "}";
}

class StageListBase : public FrontTest {
protected:
    using FrontTest::FrontTest;
    static engine::Node* Slot(engine::TableCell* cell, int s) { return cell ? cell->getChildByTag(s) : nullptr; }
    static engine::MenuItem* Item(engine::Node* slot) {
        engine::Node* menu = slot ? slot->getChildByTag(ListItemDelegate::kMenuTag) : nullptr;
        if (!menu || menu->getChildrenCount() == 0) return nullptr;
        return dynamic_cast<engine::MenuItem*>(menu->getChildren()[0]);
    }
    // The slot of stage n, when its cell is shown.
    static engine::Node* SlotOf(MainScene* menu, int n) {
        return Slot(menu->StageTable()->cellAtIndex((n - 1) / 10), (n + 9) / 10 * 10 - n);
    }
    static Vec2 WorldOf(MainScene* menu, int n) {
        engine::Node* slot = SlotOf(menu, n);
        return slot ? slot->getParent()->toWorldSpace(slot->getPosition()) : Vec2{-1, -1};
    }
    static void MapFiles() {
        MapFileData map;
        map.BossKind = 0;
        map.BossHp = 0;
        map.MapSize = 0;
        map.cellX = {0};
        map.cellY = {17};
        map.blockValue = {10001};
        for (int type : {MapType::Normal, MapType::Boss, MapType::Gold})
            ASSERT_TRUE(FileManager::GetInstance()->WriteMapFile(type, type == MapType::Gold ? 16 : 1, &map));
    }
};

class StageList : public StageListBase {};

class GeneratedStageList : public StageListBase {
protected:
    GeneratedStageList() : StageListBase(LevelData::Generated) {}
};

TEST_F(StageList, ThreeHundredCellsOfTenStagesAlongTheSnake) {
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 2991, 3000}) WriteStage(n, {MapType::Normal});
    WriteRecord(Record(0));
    MainScene* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    engine::TableView* table = menu->StageTable();
    ListItemDelegate* list = menu->StageList();
    EXPECT_EQ(list->cellCount(table), 300);
    EXPECT_EQ(table->cellCount(), 300);
    EXPECT_EQ(list->cellSize(table, 0), engine::Size(140, 362));
    EXPECT_EQ(table->offset(), Vec2(0, 0));

    // Cell 0 holds stages 1 to 10: up along the lower row, back along the upper one.
    const struct {
        int stage;
        Vec2 at;
    } slots[] = {{1, {106, 72.5f}}, {2, {236, 72.5f}}, {5, {626, 72.5f}}, {6, {626, 253.5f}}, {10, {106, 253.5f}}};
    for (const auto& s : slots) {
        ASSERT_NE(SlotOf(menu, s.stage), nullptr) << s.stage;
        EXPECT_EQ(SlotOf(menu, s.stage)->getPosition(), s.at) << s.stage;
        EXPECT_EQ(WorldOf(menu, s.stage), s.at + Vec2(0, 178)) << s.stage;
    }
    engine::TableCell* first = table->cellAtIndex(0);
    EXPECT_TRUE(first->getChildByTag(ListItemDelegate::kConnectorTag)->isVisible());
    EXPECT_EQ(first->getChildByTag(ListItemDelegate::kConnectorTag)->getPosition(), Vec2(105, 311));

    // The last cell hides its connector up; the one under it shows its own.
    table->setOffset(table->minOffset());
    ASSERT_NE(table->cellAtIndex(299), nullptr);
    EXPECT_FALSE(table->cellAtIndex(299)->getChildByTag(ListItemDelegate::kConnectorTag)->isVisible());
    EXPECT_TRUE(table->cellAtIndex(298)->getChildByTag(ListItemDelegate::kConnectorTag)->isVisible());
    EXPECT_TRUE(SlotOf(menu, 3000)->isVisible());
    // Cells whose stage files are missing show none of their slots.
    for (int s = 0; s < 10; ++s) EXPECT_FALSE(Slot(table->cellAtIndex(298), s)->isVisible()) << s;
}

TEST_F(StageList, SlotsShowNumbersLocksStarsBossesAndBonusStages) {
    for (int n = 1; n <= 20; ++n)
        WriteStage(n, n == 3 || n == 16 || n == 20 ? std::vector<int>{MapType::Normal, MapType::Boss}
                                                   : std::vector<int>{MapType::Normal});
    struct Shown {
        int stage;
        std::string frame;  // normal and selected
        bool enabled;
        std::string caption;  // while locked
    };
    auto check = [&](MainScene* menu, const std::vector<Shown>& expected, const char* what) {
        for (const Shown& e : expected) {
            engine::Node* slot = SlotOf(menu, e.stage);
            engine::MenuItem* item = Item(slot);
            ASSERT_NE(item, nullptr) << what << " " << e.stage;
            EXPECT_TRUE(Shows(item->normalImage(), e.frame)) << what << " " << e.stage;
            EXPECT_TRUE(Shows(item->selectedImage(), e.frame)) << what << " " << e.stage;
            EXPECT_TRUE(Shows(item->disabledImage(), "stage_lock.webp")) << what << " " << e.stage;
            EXPECT_EQ(item->selectedImage()->getColor(), engine::Color3B::GRAY);
            EXPECT_EQ(item->isEnabled(), e.enabled) << what << " " << e.stage;
            auto* number = dynamic_cast<engine::Label*>(slot->getChildByTag(ListItemDelegate::kNumberTag));
            auto* caption = dynamic_cast<engine::Sprite*>(slot->getChildByTag(ListItemDelegate::kCaptionTag));
            EXPECT_EQ(number->isVisible(), e.enabled) << what << " " << e.stage;
            EXPECT_EQ(caption->isVisible(), !e.enabled) << what << " " << e.stage;
            if (e.enabled) {
                EXPECT_EQ(number->getString(), std::to_string(e.stage)) << what;
            } else {
                EXPECT_TRUE(Shows(caption, e.caption)) << what << " " << e.stage;
            }
            EXPECT_EQ(caption->getPosition(), Vec2(-18.5f, 55));
        }
    };

    // Stars recorded for stages 1 to 15 (one of them out of range): 1 to 16 are open.
    WriteRecord(R"({"saveCount":1,"lastAccessEventTime":1700000000,"starList":[3,2,1,0,7,1,1,1,1,1,1,1,1,1,1]})");
    MainScene* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    menu->StageTable()->setOffset({0, 0});  // cells 0 to 2
    check(menu,
          {{1, "stage_s3.webp", true, ""},
           {2, "stage_s2.webp", true, ""},
           {3, "stage_boss_s1.webp", true, ""},
           {4, "stage_s0.webp", true, ""},
           {5, "stage_s3.webp", true, ""},  // 7 stars read as 3
           {15, "stage_s1.webp", true, ""},
           {16, "stage_bonus_s0.webp", true, ""},  // a gold stage not cleared yet, over its boss
           {17, "stage_s0.webp", false, "text_stage off.webp"},
           {20, "stage_boss_s0.webp", false, "text_boss.webp"}},
          "fifteen cleared");

    // An empty record opens stage 1 only.
    WriteRecord(Record(0));
    harness.reset();
    menu = OpenMenu();
    check(menu,
          {{1, "stage_s0.webp", true, ""},
           {2, "stage_s0.webp", false, "text_stage off.webp"},
           {16, "stage_bonus_s0.webp", false, "text_bonus.webp"}},
          "empty");

    // Once gold stage 16 is cleared it is a boss stage like any other.
    WriteRecord(Record(15, R"(,"goldStageClear":16)"));
    harness.reset();
    menu = OpenMenu();
    check(menu, {{16, "stage_boss_s0.webp", true, ""}}, "gold 16 cleared");
}

TEST_F(StageList, AStageFileThatCannotBeReadLeavesTheRestOfItsCellHiddenAndUntouchable) {
    for (int n = 1; n <= 40; ++n)
        if (n != 35) WriteStage(n, {MapType::Normal});
    MapFiles();
    WriteRecord(Record(50));
    MainScene* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    engine::TableView* table = menu->StageTable();
    table->setOffset({0, 0});
    engine::TableCell* bottom = table->cellAtIndex(0);
    ASSERT_NE(Item(Slot(bottom, 9)), nullptr);

    // Up the list: the bottom cell leaves and comes back as cell 3 (stages
    // 31 to 40), whose stage 35 has no file.
    table->setOffset({0, -500});
    ASSERT_EQ(table->cellAtIndex(3), bottom);
    for (int s = 0; s < 10; ++s) {
        engine::Node* slot = Slot(bottom, s);
        const bool filled = s < 5;  // 40 down to 36
        EXPECT_EQ(slot->isVisible(), filled) << s;
        EXPECT_EQ(Item(slot) != nullptr, filled) << s;
    }
    // Where stage 31 would be nothing answers a tap.
    const Vec2 at = bottom->toWorldSpace(ListItemDelegate::SlotPosition(9));
    ASSERT_GT(at.y, 150);
    ASSERT_LT(at.y, 1020);
    Tap(at);
    Frames(2);
    EXPECT_EQ(SceneName(), "MainScene");
    // Stage 36 next to it still starts.
    Tap(WorldOf(menu, 36));
    EXPECT_EQ(SceneName(), "GameScene");
    EXPECT_EQ(Running<GameScene>()->stageNumber, 36);
}

// A stage file larger than any level file is refused on its size, unread:
// its cell stops filling there, as at a file that cannot be read.
TEST_F(StageList, AStageFileLargerThanAnyLevelFileCountsAsUnreadable) {
    for (int n = 1; n <= 10; ++n) WriteStage(n, {MapType::Normal});
    fs::resize_file(assets / "mapData/S_00005", 100u << 20);  // sparse: the disk holds none of it
    WriteRecord(Record(10));
    MainScene* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    menu->StageTable()->setOffset({0, 0});
    for (int n = 1; n <= 10; ++n) {
        EXPECT_EQ(SlotOf(menu, n)->isVisible(), n > 5) << n;
        EXPECT_EQ(Item(SlotOf(menu, n)) != nullptr, n > 5) << n;
    }
}

TEST_F(GeneratedStageList, CellsFilledWhileAPopupHoldsTheMenuTakeNoTouches) {
    WriteRecord(Record(100));
    MainScene* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    engine::TableView* table = menu->StageTable();
    table->setOffset({0, 0});
    // A popup's opener pauses the menu; the list is reloaded under it (a
    // refresh for the host's saved game), which builds every stage menu anew.
    engine::EventDispatcher& dispatcher = engine::Director::instance().dispatcher();
    dispatcher.pauseListeners(menu, true);
    table->reload();
    Tap(WorldOf(menu, 1));
    Frames(2);
    EXPECT_EQ(SceneName(), "MainScene");
    // Once the popup resumes the menu, they answer again.
    dispatcher.resumeListeners(menu, true);
    table->setOffset({0, -362 * 4});  // cells come and go
    table->setOffset({0, 0});
    Tap(WorldOf(menu, 2));
    ASSERT_NE(Running<GameScene>(), nullptr);
    EXPECT_EQ(Running<GameScene>()->stageNumber, 2);
}

TEST_F(GeneratedStageList, ScrollingReusesTheCellsAndRebuildsTheirMenus) {
    WriteRecord(Record(100));
    MainScene* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    engine::TableView* table = menu->StageTable();
    EXPECT_EQ(table->offset(), Vec2(0, -181 * 20));
    std::set<engine::TableCell*> cells;
    for (engine::TableCell* cell : table->shownCells()) cells.insert(cell);
    engine::WeakRef<engine::Node> oldMenu(
        Slot(table->shownCells().front(), 0)->getChildByTag(ListItemDelegate::kMenuTag));

    // Drags of 300 px down the list, from a place between the buttons, past its bottom.
    for (int drag = 0; drag < 13; ++drag) {
        std::vector<Vec2> path;
        for (int k = 1; k <= 10; ++k) path.push_back({171, 300.f + 30 * k});
        Drag({171, 300}, path);
        for (engine::TableCell* cell : table->shownCells()) {
            cells.insert(cell);
            for (int s = 0; s < 10; ++s) {
                const int stage = static_cast<int>(cell->index() + 1) * 10 - s;
                auto* number = dynamic_cast<engine::Label*>(Slot(cell, s)->getChildByTag(ListItemDelegate::kNumberTag));
                if (stage <= 101) {
                    EXPECT_EQ(number->getString(), std::to_string(stage));
                }
            }
        }
    }
    EXPECT_EQ(table->offset(), Vec2(0, 0));  // down at stage 1, and no further
    EXPECT_EQ(SceneName(), "MainScene");     // the drags started nothing
    EXPECT_LE(cells.size(), 4u);             // the cells that fill the view, and one more
    EXPECT_EQ(oldMenu.get(), nullptr);       // every fill builds its menus anew
}

TEST_F(GeneratedStageList, ATapStartsItsStageAndADragOrATouchOutsideTheBandDoesNot) {
    const struct {
        const char* what;
        float offsetY;
        int stage;                // the slot touched
        Vec2 from;                // from its centre
        std::vector<Vec2> moves;  // from its centre
        int started;              // 0: none
        GameMode mode;
        std::string extra;  // record members
    } cases[] = {
        {"a tap", 0, 1, {0, 0}, {}, 1, GameMode::Stage, ""},
        {"a move of 30 px along the list", 0, 1, {0, 0}, {{0, 15}, {0, 30}}, 1, GameMode::Stage, ""},
        {"a move of 31 px along the list", 0, 1, {0, 0}, {{0, 15}, {0, 31}}, 0, GameMode::Stage, ""},
        {"a move of 31 px across", 0, 1, {0, 0}, {{31, 0}}, 0, GameMode::Stage, ""},
        {"below the band", -60.5f, 1, {0, -42}, {}, 0, GameMode::Stage, ""},  // y 148
        {"just inside its lower edge", -60.5f, 1, {0, -38}, {}, 1, GameMode::Stage, ""},
        {"above the band", -155.5f, 28, {0, 25}, {}, 0, GameMode::Stage, ""},  // y 1025
        {"just inside its upper edge", -155.5f, 28, {0, 15}, {}, 28, GameMode::Stage, ""},
        {"gold stage 16 not cleared yet", 0, 16, {0, 0}, {}, 16, GameMode::GoldStage, ""},
        {"gold stage 16 cleared", 0, 16, {0, 0}, {}, 16, GameMode::Stage, R"(,"goldStageClear":16)"},
    };
    for (const auto& c : cases) {
        WriteRecord(Record(100, c.extra));
        harness.reset();
        MainScene* menu = OpenMenu();
        ASSERT_NE(menu, nullptr) << c.what;
        menu->StageTable()->setOffset({0, c.offsetY});
        const Vec2 centre = WorldOf(menu, c.stage);
        std::vector<Vec2> path;
        for (Vec2 m : c.moves) path.push_back(centre + m);
        Drag(centre + c.from, path);
        if (c.started == 0) {
            Frames(2);
            EXPECT_EQ(SceneName(), "MainScene") << c.what;
            continue;
        }
        GameScene* play = Running<GameScene>();
        ASSERT_NE(play, nullptr) << c.what;
        EXPECT_EQ(play->stageNumber, c.started) << c.what;
        EXPECT_EQ(play->gameMode, c.mode) << c.what;
    }
}

}  // namespace
}  // namespace fronttest
