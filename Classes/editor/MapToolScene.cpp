/*
 * Builds the editor's shared top strip and connects buttons, keys and text boxes to the map grid
 * and the stage's wave list. The numbers held in the scene, not the text on screen, decide which
 * file is read or written: a handler changes a number or the tab, and Refresh_UI then rewrites the
 * name box and colours it by whether that file can be read. Saving copies the state into a local
 * record for FileManager; loading receives a record, copies it into the state and deletes it. Both
 * tabs must be built before a choice is selected, because the handlers reach widgets of either
 * one.
 */
#include "editor/MapToolScene.h"

#include <algorithm>

#include "core/AppDelegate.h"
#include "core/FileManager.h"
#include "core/MetaInfo.h"
#include "core/MyUtil.h"
#include "editor/MapToolBatch.h"
#include "editor/MapToolWidgets.h"
#include "engine/nodes/color_layer.h"
#include "engine/nodes/label.h"
#include "engine/nodes/sprite_frame_cache.h"
#include "engine/scene/director.h"
#include "engine/scene/gl_view.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/check_box.h"
#include "engine/ui/radio_button.h"
#include "engine/ui/radio_group.h"
#include "engine/ui/text_field.h"
#include "frontend/MainScene.h"

using engine::Color3B;
using engine::Size;
using engine::Vec2;
namespace W = MapToolWidgets;

namespace {

const char* const kSheets[] = {"pList/mapTool.plist",     "pList/01_mainmenu.plist", "pList/02_ingame.plist",
                               "pList/03_everyday.plist", "pList/04_wave.plist",     "pList/101_block.plist",
                               "pList/102_ingame.plist"};

}  // namespace

// The design size is set before create(), because init() sizes the background from the director's
// visible size. The result can be null or a scene without a layer when a creation step fails.
engine::Scene* MapToolScene::createScene() {
    engine::Director& director = engine::Director::instance();
    if (engine::GLView* view = director.view()) view->setDesignSize(kDesignWidth, kDesignHeight);
    engine::Scene* scene = engine::Scene::create();
    if (MapToolScene* layer = create(); scene && layer) scene->addChild(layer);
    return scene;
}

MapToolScene* MapToolScene::create() { return engine::createRef<MapToolScene>(); }

MapToolScene::MapToolScene() {
    // The sheets are registered in the constructor, so their frames are known by the time init()
    // builds widgets from frame names such as normal.png.
    for (const char* sheet : kSheets) engine::SpriteFrameCache::addSheet(sheet);
}

MapToolScene::~MapToolScene() = default;

bool MapToolScene::init() {
    if (!Layer::init()) return false;
    setKeyboardEnabled(true);
    mapNumber = 1;
    stageNumber = 1;
    bossHp = 0;

    const Size visible = engine::Director::instance().visibleSize();
    // Depth -10 keeps the background behind the strip and the two panels, which are added later at
    // the default depth.
    addChild(engine::ColorLayer::create(engine::Color4B(79, 129, 189, 255), visible.width, visible.height), -10);

    // The top strip, shared by both tabs.
    tabChoice = engine::RadioGroup::create();
    addChild(tabChoice);
    W::Choice(tabChoice, this, Vec2(80, 908), Size(160, 80), "normal.png", "selected.png", "MAP", 40);
    W::Choice(tabChoice, this, Vec2(240, 908), Size(160, 80), "normal.png", "selected.png", "STAGE", 40);
    tabChoice->onChange([this](engine::RadioButton* b, int index) { OnChangeRadio_EditMode(b, index); });
    W::Text(this, "TAB", 20, Vec2(10, 858), Vec2(0.f, 0.5f));
    W::PushButton(this, Vec2(380, 908), Vec2(1.5f, 1.f), "SAVE", 40, Vec2(0.666667f, 1.f),
                  [this](engine::Ref* s) { OnClick_Save(s); });
    // Position in this array is the step index that OnClick_Data uses to look up kNumberSteps.
    // Steps 0 to 2 stand left of the name box at x 790, steps 3 to 5 right of it.
    const float stepX[MapToolText::kNumberStepCount] = {480, 560, 640, 940, 1020, 1100};
    for (int step = 0; step < MapToolText::kNumberStepCount; ++step)
        W::PushButton(this, Vec2(stepX[step], 908), Vec2(1.f, 1.f), MapToolText::kNumberSteps[step].caption, 50,
                      Vec2(1.f, 1.f), [this, step](engine::Ref* s) { OnClick_Data(s, step); });
    fileNameBox = W::Box(this, Vec2(790, 908), Size(200, 80), 40, Color3B::WHITE, "", 5, this);
    W::PushButton(this, Vec2(1200, 908), Vec2(1.5f, 1.f), "LOAD", 40, Vec2(0.666667f, 1.f),
                  [this](engine::Ref* s) { OnClick_Load(s); });

    mapPanel = engine::Node::create();
    addChild(mapPanel);
    stagePanel = engine::Node::create();
    addChild(stagePanel);
    Init_Map();
    Init_Stage();

    // Selected last: the tab handler calls Refresh_UI, which needs mapModeChoice and bossHpLabel
    // as well as the name box. bossKindChoice is not in this list.
    for (engine::RadioGroup* choice : {tabChoice, mapSizeChoice, mapModeChoice, toolChoice, blockKindChoice,
                                       colourChoice, hitPointChoice, specialChoice})
        choice->select(0);
    return true;
}

int MapToolScene::tab() const { return tabChoice->selectedIndex(); }
int MapToolScene::mapMode() const { return mapModeChoice->selectedIndex(); }
// The cast relies on the tool buttons being added in the order of the MapTool values, so that
// index 3, for example, is Square.
MapTool MapToolScene::tool() const { return static_cast<MapTool>(toolChoice->selectedIndex()); }

std::string MapToolScene::MapFilePath() const {
    return "mapData/" + MapToolText::NumberedName(MapToolText::MapPrefix(mapMode()), mapNumber);
}

std::string MapToolScene::StageFilePath() const { return "mapData/" + MapToolText::NumberedName("S_", stageNumber); }

// ---- File name, numbers, save and load ----

void MapToolScene::Refresh_UI() {
    // Tests the file by reading it completely and discarding the result; neither the grid nor the
    // waves change. A null result turns the name red, so red marks a number with no readable file.
    const bool mapTab = tab() == 0;
    const std::string path = mapTab ? MapFilePath() : StageFilePath();
    // Drops the 8 characters of the folder, so the box shows the bare name; the reads below put
    // the folder back.
    fileNameBox->setText(path.substr(std::string("mapData/").size()));
    bool readable = false;
    if (mapTab) {
        MapFileData* data = FileManager::GetInstance()->ReadMapFile("mapData/" + fileNameBox->getText());
        readable = data != nullptr;
        delete data;
    } else {
        StageFileData* data = FileManager::GetInstance()->ReadStageFile("mapData/" + fileNameBox->getText());
        readable = data != nullptr;
        delete data;
    }
    fileNameBox->setColor(readable ? Color3B::WHITE : Color3B::RED);
    bossHpLabel->setString(MyUtil::IntToString(bossHp));
}

void MapToolScene::OnClick_Data(engine::Ref*, int step) {
    if (step < 0 || step >= MapToolText::kNumberStepCount) return;
    // A reference, so the step lands in the number of the open tab. Only the name and its colour
    // follow; the map or stage being edited stays until LOAD, which allows it to be saved under
    // another number.
    int& number = tab() == 0 ? mapNumber : stageNumber;
    number = MapToolText::StepNumber(number, MapToolText::kNumberSteps[step].delta);
    Refresh_UI();
}

void MapToolScene::OnClick_Save(engine::Ref*) {
    if (tab() == 0) {
        DataMapSave();
    } else {
        // DataStageSave writes the star and wave members, so the values in the widgets must be
        // copied into them first.
        UiToData();
        DataStageSave();
    }
    // Runs after the write, so the name of a newly created file can turn from red to white.
    Refresh_UI();
}

void MapToolScene::OnClick_Load(engine::Ref*) {
    if (tab() == 0) DataMapLoad();
    else DataStageLoad();
    Refresh_UI();
}

void MapToolScene::UiToData() {
    star1 = MapToolText::Atoi(starFields[0]->getString());
    star2 = MapToolText::Atoi(starFields[1]->getString());
    star3 = MapToolText::Atoi(starFields[2]->getString());
    // Bounded by both lists, since rows can exist without a wave. The map type and map number of a
    // wave are not read here.
    for (size_t k = 0; k < waves.size() && k < waveRows.size(); ++k) {
        int mask = 0;
        for (int j = 0; j < 5; ++j) {
            // Check box tags are bit numbers: boxes 0 and 2 ticked give 1 | 4 = 5. A missing box
            // counts as not ticked.
            auto* box = static_cast<engine::CheckBox*>(waveCheckNodes[k]->getChildByTag(j));
            if (box && box->isSelected()) mask |= 1 << j;
        }
        waves[k].enemyMask = mask;
        waves[k].MaxNum = MapToolText::Atoi(waveMaxNumFields[k]->getString());
        waves[k].BalSped = MapToolText::Atoi(waveBalSpedFields[k]->getString());
    }
}

// The file name comes from the state, so a number typed without confirming
// it never names the file.
void MapToolScene::DataMapSave() {
    MapFileData data;
    data.BossKind = bossKindChoice->selectedIndex();
    data.BossHp = bossHp;
    data.MapSize = mapSizeChoice->selectedIndex();
    map.AppendRecords(&data);
    FileManager::GetInstance()->WriteMapFile(MapFilePath(), &data);
}

bool MapToolScene::DataMapLoad() {
    MapFileData* data = FileManager::GetInstance()->ReadMapFile(MapFilePath());
    // An unreadable file leaves an empty grid with no drag in progress, while boss hit points,
    // boss kind and size choice are not reset here.
    if (!data) {
        mapModeChoice->select(mapMode());
        map.ClearCells();
        map.ClearDrag();
        Refresh_Map(-1);
        return false;
    }
    // A boss kind or size without a button selects nothing.
    bossKindChoice->select(data->BossKind);
    // The label showing this value is updated by Refresh_UI, which OnClick_Load calls after this
    // method returns.
    bossHp = data->BossHp;
    mapSizeChoice->select(data->MapSize);
    map.LoadRecords(*data);
    Refresh_Map(-1);
    delete data;
    return true;
}

void MapToolScene::DataStageSave() {
    // A stage without waves is not written, so an existing file under that number is left alone.
    if (waves.empty()) return;
    StageFileData data;
    data.Star1 = star1;
    data.Star2 = star2;
    data.Star3 = star3;
    // The record keeps five parallel lists. Each wave adds one entry to every list, so index k
    // means the same wave in all of them, as DataStageLoad expects.
    for (const MapToolWave& wave : waves) {
        data.mapType.push_back(wave.mapType);
        data.mapNumber.push_back(wave.mapNumber);
        data.enemyMask.push_back(wave.enemyMask);
        data.MaxNum.push_back(wave.MaxNum);
        data.BalSped.push_back(wave.BalSped);
    }
    FileManager::GetInstance()->WriteStageFile(StageFilePath(), &data);
}

bool MapToolScene::DataStageLoad() {
    StageFileData* data = FileManager::GetInstance()->ReadStageFile(StageFilePath());
    // Cleared before the null check, so a failed load also leaves the tab without waves, and its
    // stars at 0.
    waves.clear();
    if (!data) {
        star1 = star2 = star3 = 0;
        Refresh_Stage(-1);
        return false;
    }
    star1 = data->Star1;
    star2 = data->Star2;
    star3 = data->Star3;
    // The tab has rows for the first waves only; a longer stage edits those.
    const size_t rows = static_cast<size_t>(MetaInfo::GetInstance()->maxWaves);
    // The shortest list sets the count, so no index runs past an end: lists of 7, 7, 7, 3 and 7
    // entries with 5 rows give 3 waves.
    const size_t count = std::min({data->mapType.size(), data->mapNumber.size(), data->enemyMask.size(),
                                   data->MaxNum.size(), data->BalSped.size(), rows});
    for (size_t k = 0; k < count; ++k)
        waves.push_back({data->mapType[k], data->mapNumber[k], data->enemyMask[k], data->MaxNum[k], data->BalSped[k]});
    delete data;
    Refresh_Stage(-1);
    return true;
}

// ---- Edit boxes ----

int MapToolScene::waveRowOf(const engine::EditBox* box) const {
    // Matches by pointer; the result is the wave index, or -1 for the file name and row pattern
    // boxes.
    for (size_t k = 0; k < waveMapBoxes.size(); ++k)
        if (waveMapBoxes[k] == box) return static_cast<int>(k);
    return -1;
}

void MapToolScene::editingBegan(engine::EditBox* box) {
    // These boxes start blank for a new number; the row pattern box keeps its text for further
    // editing.
    if (box == fileNameBox || waveRowOf(box) >= 0) box->setText("");
}

void MapToolScene::editingEnded(engine::EditBox*) {}
void MapToolScene::textChanged(engine::EditBox*, const std::string&) {}

void MapToolScene::returnPressed(engine::EditBox* box) {
    if (box == fileNameBox) {
        if (!box->getText().empty()) {
            // Taken as typed, without the clamp of the number steps.
            (tab() == 0 ? mapNumber : stageNumber) = MapToolText::Atoi(box->getText());
        }
        // Also runs for empty input, where the number is unchanged and this puts back the name
        // that editingBegan erased.
        Refresh_UI();
    } else if (int k = waveRowOf(box); k >= 0) {
        // A box can belong to a row that has no wave yet, hence the check against waves.size().
        // Empty input keeps the wave's old map number.
        if (!box->getText().empty() && k < static_cast<int>(waves.size()))
            waves[k].mapNumber = MapToolText::Atoi(box->getText());
        Refresh_Stage(-1);
    } else if (box == rowPatternBox) {
        map.RowPattern(box->getText());
        Refresh_Map(-1);
    }
}

// ---- Shell ----

void MapToolScene::OnChangeRadio_EditMode(engine::RadioButton*, int index) {
    if (index == 0) {
        mapPanel->setVisible(true);
        stagePanel->setVisible(false);
    } else if (index == 1) {
        // A hidden map area gets nothing more of a touch that is down, so
        // its drag ends here, without a commit, as a cancelled touch does.
        if (map.Dragging()) onTouchControl_Cancelled(nullptr, nullptr);
        mapPanel->setVisible(false);
        stagePanel->setVisible(true);
        // The stage tab is redrawn each time it is opened, not just when its own data changes.
        Refresh_Stage(-1);
    }
    // Both tabs share the name box, so it must switch to the other tab's file.
    Refresh_UI();
}

void MapToolScene::onKeyPressed(engine::KeyCode code, engine::Event*) {
    if (code == engine::KeyCode::LEFT_CTRL) ctrlDown = true;
}

void MapToolScene::onKeyReleased(engine::KeyCode code, engine::Event*) {
    using engine::KeyCode;
    switch (code) {
        case KeyCode::LEFT_CTRL: ctrlDown = false; break;
        case KeyCode::Z:
            // Undo fires when Z is released while left Ctrl is still down; letting go of Ctrl
            // first does nothing.
            if (ctrlDown) Undo();
            break;
        // Digits are one above the tool index: key 4 selects index 3.
        case KeyCode::DIGIT_1: toolChoice->select(0); break;
        case KeyCode::DIGIT_2: toolChoice->select(1); break;
        case KeyCode::DIGIT_3: toolChoice->select(2); break;
        case KeyCode::DIGIT_4: toolChoice->select(3); break;
        case KeyCode::DIGIT_5: toolChoice->select(4); break;
        case KeyCode::Q: blockKindChoice->select(0); break;
        case KeyCode::W: blockKindChoice->select(1); break;
        case KeyCode::E: blockKindChoice->select(2); break;
        // Swaps the two tabs: 1 - 0 = 1 and 1 - 1 = 0.
        case KeyCode::TAB: tabChoice->select(1 - tab()); break;
        // The arrow and page keys share the handler of the strip's step buttons, so their numbers
        // must follow the order of kNumberSteps.
        case KeyCode::LEFT_ARROW: OnClick_Data(this, 2); break;
        case KeyCode::RIGHT_ARROW: OnClick_Data(this, 3); break;
        case KeyCode::DOWN_ARROW: OnClick_Data(this, 1); break;
        case KeyCode::UP_ARROW: OnClick_Data(this, 4); break;
        case KeyCode::PAGE_DOWN: OnClick_Data(this, 0); break;
        case KeyCode::PAGE_UP: OnClick_Data(this, 5); break;
        case KeyCode::BACK: OnClick_Stage_Play(this); break;
        default: break;
    }
}

// Leaves for the main menu at once, in the game's own design size.
void MapToolScene::OnClick_Stage_Play(engine::Ref*) {
    // Keyboard input stops first, so no further shortcut reaches the editor while it is being
    // replaced.
    setKeyboardEnabled(false);
    engine::Director& director = engine::Director::instance();
    if (engine::GLView* view = director.view()) {
        const Size game = AppDelegate::DesignResolutionSize();
        // Must precede MainScene::createScene(), so that the menu is built under the game's size
        // and not the editor's 1270 x 950.
        view->setDesignSize(game.width, game.height);
    }
    director.replaceScene(MainScene::createScene());
}
