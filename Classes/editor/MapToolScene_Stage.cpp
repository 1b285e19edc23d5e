// The STAGE tab: the star thresholds, the wave rows with their map
// previews, and the stage table import.

#include <cstdio>
#include <string>

#include "core/FileManager.h"
#include "core/MetaInfo.h"
#include "core/MyUtil.h"
#include "editor/MapToolBatch.h"
#include "editor/MapToolScene.h"
#include "editor/MapToolWidgets.h"
#include "engine/nodes/color_layer.h"
#include "engine/nodes/draw_node.h"
#include "engine/nodes/label.h"
#include "engine/nodes/sprite.h"
#include "engine/platform/file_utils.h"
#include "engine/ui/button.h"
#include "engine/ui/check_box.h"
#include "engine/ui/edit_box.h"
#include "engine/ui/radio_button.h"
#include "engine/ui/radio_group.h"
#include "engine/ui/text_field.h"

using engine::Color3B;
using engine::Color4B;
using engine::Size;
using engine::Vec2;
namespace W = MapToolWidgets;

namespace {

// Leaves a margin of 10 above and below within a row 170 high.
constexpr float kPreviewSide = 150.f;

// An input: a button holding a text field at its centre, scaled back so the
// text keeps its shape. The button's click begins editing.
engine::TextField* InputField(engine::Node* parent, Vec2 position, Vec2 scale, Vec2 fieldScale,
                              std::function<void(engine::Ref*)> onClick) {
    // Returns the field and not the button, because the callers later set its text.
    // OnClick_Stage_TextField takes the button's first child as the field, so nothing may be added
    // to the button ahead of it.
    engine::Button* button = W::PushButton(parent, position, scale, "", 0, Vec2(1.f, 1.f), std::move(onClick));
    engine::TextField* field = engine::TextField::create("Input", "", 20);
    const Size size = button->getContentSize();
    field->setPosition(Vec2(size.width / 2, size.height / 2));
    // Should be the inverse of the button's scale: a button at (2, 0.5) with a field at (0.5, 2)
    // gives 1 both ways. For 1.5 the callers pass 0.66, which gives 0.99.
    field->setScale(fieldScale.x, fieldScale.y);
    field->setTouchEnabled(false);  // the button takes the tap
    button->addChild(field);
    return field;
}

// A plate: an image sized to `size` with a caption.
void Plate(engine::Node* parent, Vec2 position, Size size, const std::string& caption, float fontSize) {
    engine::Sprite* plate = W::Image(parent, "normal.png", position, size);
    W::Caption(plate, caption, fontSize);
}

}  // namespace

// Creates a row for each possible wave once. Adding or deleting a wave later creates no widgets:
// Refresh_Stage fills the rows in use and hides the rest.
void MapToolScene::Init_Stage() {
    using engine::Ref;
    engine::Node* panel = stagePanel;
    W::PushButton(panel, Vec2(120, 810), Vec2(3.f, 1.f), "Add Wave", 40, Vec2(0.333333f, 1.f),
                  [this](Ref* s) { OnClick_Stage_AddWave(s); });
    const char* const stars[] = {"Star1", "Star2", "Star3"};
    for (int i = 0; i < 3; ++i) {
        const float y = 750.f - 40.f * i;
        Plate(panel, Vec2(40, y), Size(80, 40), stars[i], 20);
        starFields[i] = InputField(panel, Vec2(160, y), Vec2(2.f, 0.5f), Vec2(0.5f, 2.f),
                                   [this](Ref* s) { OnClick_Stage_TextField(s); });
    }
    W::PushButton(panel, Vec2(120, 240), Vec2(3.f, 1.f), "CsvDataSetting", 20, Vec2(0.333333f, 1.f),
                  [this](Ref* s) { OnClick_Stage_CSVDataSetting(s); });
    W::PushButton(panel, Vec2(120, 140), Vec2(3.f, 1.f), "Play", 40, Vec2(0.333333f, 1.f),
                  [this](Ref* s) { OnClick_Stage_Play(s); });

    // The same limit stops OnClick_Stage_AddWave, so a wave added there has a row to show it.
    const int rows = MetaInfo::GetInstance()->maxWaves;
    for (int k = 0; k < rows; ++k) {
        // The rows are as far apart as they are high, 170, so they touch: row 0 is centred at y =
        // 770, row 1 at 600.
        engine::Sprite* row = W::Panel(panel, "normal.png", Vec2(760, 770.f - 170.f * k), Size(1000, 170));
        const Vec2 centre(500, 85);  // offsets below are from the row's centre
        W::Text(row, std::to_string(k + 1), 40, centre + Vec2(-470, 0));
        W::PushButton(
            row, centre + Vec2(-370, 0), Vec2(2.f, 2.f), "", 0, Vec2(1.f, 1.f),
            [this, k](Ref* s) { OnClick_Stage_LoadMap(s, k); }, "selected2.png");
        // The preview lies over the load button and takes no clicks itself.
        engine::ColorLayer* preview =
            engine::ColorLayer::create(Color4B(79, 129, 189, 255), kPreviewSide, kPreviewSide);
        // The layer is placed by its bottom left corner, hence the half side taken off. That gives
        // (55, 10) in the row, centred on the load button.
        preview->setPosition(centre + Vec2(-370 - kPreviewSide / 2, -kPreviewSide / 2));
        row->addChild(preview, 10);

        engine::RadioGroup* type = engine::RadioGroup::create();
        row->addChild(type);
        // Normal is index 0 and Boss index 1, the values that OnChangeRadio_StageWaveMode stores
        // as the wave's mapType.
        W::Choice(type, row, centre + Vec2(-250, 60), Size(70, 40), "normal.png", "selected.png", "Normal", 20);
        W::Choice(type, row, centre + Vec2(-180, 60), Size(70, 40), "normal.png", "selected.png", "Boss", 20);
        // The handlers capture the row number, not a wave. After a deletion row k shows the wave
        // now at position k, so the captured number stays right.
        type->onChange([this, k](engine::RadioButton* b, int index) { OnChangeRadio_StageWaveMode(b, index, k); });
        for (int step = 0; step < MapToolText::kNumberStepCount; ++step)
            W::PushButton(row, centre + Vec2(-265.f + 20.f * step, 20), Vec2(0.25f, 0.5f),
                          MapToolText::kNumberSteps[step].caption, 50, Vec2(1.f, 1.f),
                          [this, k, step](Ref* s) { OnClick_Stage_WaveData(s, k, step); });
        engine::EditBox* box = W::Box(row, centre + Vec2(-215, -20), Size(100, 40), 20, Color3B::WHITE, "", 5, this);

        engine::Node* checks = engine::Node::create();
        row->addChild(checks);
        for (int j = 0; j < 5; ++j) {
            engine::CheckBox* check =
                engine::CheckBox::create("normal.png", "selected.png", "enemy" + std::to_string(j + 1) + ".png");
            check->setPosition(centre + Vec2(40.f * j - 100.f, 60));
            check->setScale(0.5f);
            check->setSelected(true);
            // The tag j is how Refresh_Stage finds the box again, and it is also the number of the
            // box's bit in enemyMask.
            checks->addChild(check, 0, j);
        }
        Plate(row, centre + Vec2(-80, 20), Size(80, 40), "MaxNum", 20);
        engine::TextField* maxNum = InputField(row, centre + Vec2(20, 20), Vec2(1.5f, 0.5f), Vec2(0.66f, 2.f),
                                               [this](Ref* s) { OnClick_Stage_TextField(s); });
        Plate(row, centre + Vec2(-80, -20), Size(80, 40), "BalSped", 20);
        engine::TextField* balSped = InputField(row, centre + Vec2(20, -20), Vec2(1.5f, 0.5f), Vec2(0.66f, 2.f),
                                                [this](Ref* s) { OnClick_Stage_TextField(s); });
        W::PushButton(row, centre + Vec2(480, 65), Vec2(0.5f, 0.5f), "X", 50, Vec2(1.f, 1.f),
                      [this, k](Ref* s) { OnClick_Stage_WaveDelete(s, k); });
        engine::Label* info = W::Text(row, "", 30, centre + Vec2(-280, -65), Vec2(0.f, 0.5f));

        // These eight lists run in parallel: entry k in each belongs to row k. A new widget list
        // must be filled in the same pass.
        waveRows.push_back(row);
        waveMapTypeChoices.push_back(type);
        waveMapBoxes.push_back(box);
        waveCheckNodes.push_back(checks);
        waveInfoLabels.push_back(info);
        waveMaxNumFields.push_back(maxNum);
        waveBalSpedFields.push_back(balSped);
        wavePreviews.push_back(preview);
    }
}

// Shows wave k in row k, reading from waves and the map file. A negative k refreshes all rows by
// calling itself for each, and a k past the last row is ignored.
void MapToolScene::Refresh_Stage(int k) {
    const int rows = static_cast<int>(waveRows.size());
    if (k < 0) {
        for (int row = 0; row < rows; ++row) Refresh_Stage(row);
        return;
    }
    if (k >= rows) return;
    starFields[0]->setString(MyUtil::IntToString(star1));
    starFields[1]->setString(MyUtil::IntToString(star2));
    starFields[2]->setString(MyUtil::IntToString(star3));
    // A row without a wave is hidden, but its widgets stay for a wave added later.
    if (k >= static_cast<int>(waves.size())) {
        waveRows[k]->setVisible(false);
        return;
    }
    const MapToolWave& wave = waves[k];
    waveRows[k]->setVisible(true);
    engine::RadioGroup* type = waveMapTypeChoices[k];
    // The event is suppressed because its handler, OnChangeRadio_StageWaveMode, stores the type
    // and calls Refresh_Stage again for the same row.
    type->selectWithoutEvent(wave.mapType);
    engine::EditBox* box = waveMapBoxes[k];
    // A gold or mini map (a type the row has no button for) keeps its own
    // prefix, so the row names, previews and opens the map the wave plays.
    const bool typeHasButton = wave.mapType == 0 || wave.mapType == 1;
    const std::string prefix =
        typeHasButton ? (type->selectedIndex() == 1 ? "B_" : "N_") : MapToolText::MapPrefix(wave.mapType);
    // This text is more than a label: the file name is read back from the box below and in
    // OnClick_Stage_LoadMap.
    box->setText(MapToolText::NumberedName(prefix, wave.mapNumber));
    for (int j = 0; j < 5; ++j)
        if (auto* check = static_cast<engine::CheckBox*>(waveCheckNodes[k]->getChildByTag(j)))
            check->setSelected((wave.enemyMask >> j) & 1);
    waveMaxNumFields[k]->setString(MyUtil::IntToString(wave.MaxNum));
    waveBalSpedFields[k]->setString(MyUtil::IntToString(wave.BalSped));

    engine::ColorLayer* preview = wavePreviews[k];
    // Done before the file is read, so that a map that can't be read leaves an empty preview and
    // not the one shown before.
    preview->removeAllChildren();
    MapFileData* data = FileManager::GetInstance()->ReadMapFile("mapData/" + box->getText());
    if (!data) {
        // Red tells the user that no map could be read under this name. The colour is set back to
        // white below once a read succeeds.
        box->setColor(Color3B::RED);
        waveInfoLabels[k]->setString("");
        return;
    }
    box->setColor(Color3B::WHITE);
    const int n = MapToolGrid::SideOfSize(data->MapSize);
    std::string info = "MapSize " + std::to_string(n);
    // The boss part appears only with a nonzero HP. The kind is stored from 0 and shown from 1,
    // like the captions on the MAP tab.
    if (data->BossHp != 0)
        info += "  BossKind " + std::to_string(data->BossKind + 1) + "  BossHp " + std::to_string(data->BossHp);
    waveInfoLabels[k]->setString(info);
    // A map of no known size has no grid to draw.
    if (n > 0) {
        // Scales the grid to the fixed preview square: with 18 cells a side, a cell is 150 / 18,
        // about 8.33.
        const float cell = kPreviewSide / static_cast<float>(n);
        engine::DrawNode* lines = engine::DrawNode::create(2.f);
        for (int i = 0; i <= n; ++i) {
            const float at = kPreviewSide * i / static_cast<float>(n);
            lines->drawLine(Vec2(at, 0), Vec2(at, kPreviewSide), engine::Color4F::WHITE);
            lines->drawLine(Vec2(0, at), Vec2(kPreviewSide, at), engine::Color4F::WHITE);
        }
        preview->addChild(lines, 1);
        const int maxHp = MetaInfo::GetInstance()->blockSpriteMaxHp;
        // The three lists describe the same blocks by index. Stopping at the shortest keeps the
        // index valid in all of them: lengths of 10, 10 and 8 draw 8 blocks.
        const size_t count = std::min({data->cellX.size(), data->cellY.size(), data->blockValue.size()});
        for (size_t r = 0; r < count; ++r) {
            const int value = data->blockValue[r];
            const std::string image = MapToolText::BlockImage(value, maxHp);
            engine::Sprite* block = image.empty() ? engine::Sprite::create() : engine::Sprite::createFromFrame(image);
            if (!block) continue;
            // The footprint is worked out from the value. The hit point number that BlockSprite
            // adds on the MAP tab is left out here.
            const Vec2 footprint = MapToolGrid::FootprintOfValue(value);
            block->setContentSize(Size(cell * footprint.x, cell * footprint.y));
            block->setAnchorPoint(Vec2::ZERO);
            block->setPosition(Vec2(cell * data->cellX[r], cell * data->cellY[r]));
            // Order 10 puts the blocks above the grid lines, which were added at 1.
            preview->addChild(block, 10);
        }
    }
    // The failed read has already returned, and no path between there and here leaves early, so
    // this one delete is enough.
    delete data;
}

void MapToolScene::OnClick_Stage_AddWave(engine::Ref*) {
    // Comes before the refresh because Refresh_Stage overwrites the input widgets of the rows from
    // the stored waves.
    UiToData();
    // At the limit no wave is added, as there would be no row for it.
    if (static_cast<int>(waves.size()) >= MetaInfo::GetInstance()->maxWaves) return;
    waves.push_back(MapToolWave());
    Refresh_Stage(-1);
}

// Shared by the star fields and the fields in the rows: the sender is the button, and its first
// child is the field to edit. The old text is cleared, so typing starts from an empty field.
void MapToolScene::OnClick_Stage_TextField(engine::Ref* sender) {
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (!button || button->getChildren().empty()) return;
    auto* field = dynamic_cast<engine::TextField*>(button->getChildren().front());
    if (!field) return;
    field->setString("");
    field->beginEditing();
}

void MapToolScene::OnClick_Stage_WaveData(engine::Ref*, int k, int step) {
    // The step is checked as well as the row, since it indexes kNumberSteps below.
    if (k < 0 || k >= static_cast<int>(waves.size()) || step < 0 || step >= MapToolText::kNumberStepCount) return;
    waves[k].mapNumber = MapToolText::StepNumber(waves[k].mapNumber, MapToolText::kNumberSteps[step].delta);
    UiToData();
    Refresh_Stage(k);
}

void MapToolScene::OnChangeRadio_StageWaveMode(engine::RadioButton*, int index, int k) {
    if (k < 0 || k >= static_cast<int>(waves.size())) return;
    // The row has two type buttons, so choosing one replaces a gold or mini type with 0 or 1.
    waves[k].mapType = index;
    UiToData();
    Refresh_Stage(k);
}

void MapToolScene::OnClick_Stage_WaveDelete(engine::Ref*, int k) {
    // Has to run before the erase, while row i still belongs to wave i. Afterwards the waves
    // behind k have moved up one place and no longer match the rows on screen.
    UiToData();
    if (k < 0 || k >= static_cast<int>(waves.size())) return;
    waves.erase(waves.begin() + k);
    // All rows are refreshed, not just k, because each later wave moves up a row and the last row
    // in use has to be hidden.
    Refresh_Stage(-1);
}

// Opens the wave's map on the MAP tab. The number, the tab and the mode are set first and
// DataMapLoad runs last, so the reset of bossHp in OnChangeRadio_MapMode comes before the load and
// not after it.
void MapToolScene::OnClick_Stage_LoadMap(engine::Ref*, int k) {
    if (k < 0 || k >= static_cast<int>(waves.size())) return;
    MapFileData* data = FileManager::GetInstance()->ReadMapFile("mapData/" + waveMapBoxes[k]->getText());
    if (!data) return;
    // The record was read only to find out whether the map can be opened. If it can't, the user
    // stays on this tab.
    delete data;
    // A copy, so the values stay the same even if a handler run by the selections below changes
    // waves.
    const MapToolWave wave = waves[k];
    mapNumber = wave.mapNumber;
    tabChoice->select(0);
    mapModeChoice->select(wave.mapType);
    DataMapLoad();
}

void MapToolScene::OnClick_Stage_CSVDataSetting(engine::Ref* sender) {
    const std::string path = "mapData/stage.csv";
    // Only a file that can be opened is a table: a missing one, or a folder
    // of that name, changes nothing, not even the caption.
    if (!engine::FileUtils::exists(path)) return;
    // Used only for the caption. With another kind of sender this is null and the import still
    // runs.
    auto* button = dynamic_cast<engine::Button*>(sender);
    const std::string text = engine::FileUtils::readString(path);
    for (const std::string& line : MapToolBatch::StageLines(text)) {
        // A fresh record for each line, so no value from one stage carries over into the next.
        StageFileData* stage = new StageFileData();
        const int number = MapToolBatch::ReadStageLine(line, stage);
        // A result of 0 means the line gave no stage: nothing is written and the caption stays.
        // Any other result is the number the stage is saved under.
        if (number != 0) {
            FileManager::GetInstance()->WriteStageFile(number, stage);
            if (button) button->setTitle(std::to_string(number));
        }
        delete stage;
    }
    // Replaces the number of the last stage written, and is also set if no line gave a stage.
    if (button) button->setTitle("END");
}
