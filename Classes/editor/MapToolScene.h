#pragma once
// The level editor: a landscape screen with a MAP tab that edits one map
// file on a grid of cells and a STAGE tab that edits one stage file (star
// thresholds and up to five waves with live map previews), a top strip both
// share (the tab choice, "SAVE", "LOAD", the file-name box and the number
// steps), keyboard shortcuts, and the batch operations over map and stage
// files. No screen of the game opens it: a build that wants it runs
// createScene itself. The grid work is MapToolGrid's; the scene keeps the
// widgets, the file handling and the stage.

#include <string>
#include <vector>

#include "editor/MapToolBlock.h"
#include "editor/MapToolGrid.h"
#include "engine/scene/layer.h"
#include "engine/ui/edit_box.h"

namespace engine {
class Button;
class CheckBox;
class ColorLayer;
class Label;
class RadioButton;
class RadioGroup;
class Scene;
class Sprite;
class TextField;
class Touch;
}  // namespace engine

class MapToolScene : public engine::Layer, public engine::EditBoxDelegate {
public:
    // The design size the editor lays itself out in while it runs.
    static constexpr float kDesignWidth = 1270.f;
    static constexpr float kDesignHeight = 950.f;

    // Switches the view to the editor's design size and returns a new scene
    // holding one new editor layer.
    static engine::Scene* createScene();
    static MapToolScene* create();

    MapToolScene();
    ~MapToolScene() override;
    bool init() override;

    void onKeyPressed(engine::KeyCode code, engine::Event* event) override;
    void onKeyReleased(engine::KeyCode code, engine::Event* event) override;
    void editingBegan(engine::EditBox* box) override;
    void editingEnded(engine::EditBox* box) override;
    void textChanged(engine::EditBox* box, const std::string& text) override;
    void returnPressed(engine::EditBox* box) override;

    // ---- File name, numbers, save and load ----
    void Refresh_UI();
    void OnClick_Data(engine::Ref* sender, int step);
    void OnClick_Save(engine::Ref* sender);
    void OnClick_Load(engine::Ref* sender);
    void UiToData();
    void DataMapSave();
    bool DataMapLoad();
    void DataStageSave();
    bool DataStageLoad();
    // "mapData/" and the name the state gives: the map mode's prefix and the
    // map number on the MAP tab, "S_" and the stage number on the STAGE tab.
    std::string MapFilePath() const;
    std::string StageFilePath() const;

    // ---- Shell ----
    void OnChangeRadio_EditMode(engine::RadioButton* button, int index);
    void OnClick_Stage_Play(engine::Ref* sender);

    // ---- MAP tab ----
    void Init_Map();
    void OnChangeRadio_MapSize(engine::RadioButton* button, int index);
    void OnChangeRadio_MapMode(engine::RadioButton* button, int index);
    void OnChangeRadio_MapBlockKind(engine::RadioButton* button, int index);
    void Refresh_Map(int sizeIndex);

    bool onTouchControl_Began(engine::Touch* touch, engine::Event* event);
    void onTouchControl_Moved(engine::Touch* touch, engine::Event* event);
    void onTouchControl_Ended(engine::Touch* touch, engine::Event* event);
    void onTouchControl_Cancelled(engine::Touch* touch, engine::Event* event);
    engine::Vec2 GetMapIndex(engine::Vec2 p) const;
    void iAreaToiBlock(bool paint);
    void iBlockTomBlock();
    void Spuit(engine::Vec2 cell);
    void Undo();

    void OnClick_Map_BossHp(engine::Ref* sender, int step);
    void OnClick_Map_BlockTransHpIndex(engine::Ref* sender, int which);
    void OnClick_Map_BlockTrans(engine::Ref* sender);
    void OnClick_Map_BlockAllTrans(engine::Ref* sender);
    void OnClick_Map_BlockVerticalMove(engine::Ref* sender, bool up);
    void OnClick_Map_BlockInfoOutput(engine::Ref* sender);

    // ---- STAGE tab ----
    void Init_Stage();
    void Refresh_Stage(int k);
    void OnClick_Stage_AddWave(engine::Ref* sender);
    void OnClick_Stage_TextField(engine::Ref* sender);
    void OnClick_Stage_WaveData(engine::Ref* sender, int k, int step);
    void OnChangeRadio_StageWaveMode(engine::RadioButton* button, int index, int k);
    void OnClick_Stage_WaveDelete(engine::Ref* sender, int k);
    void OnClick_Stage_LoadMap(engine::Ref* sender, int k);
    void OnClick_Stage_CSVDataSetting(engine::Ref* sender);

    // ---- State ----
    int mapNumber = 1;
    int stageNumber = 1;
    int bossHp = 0;
    MapToolGrid map;  // the grid, its snapshot, the drag, the grid size
    bool ctrlDown = false;
    std::vector<MapToolWave> waves;
    int star1 = 0;
    int star2 = 0;
    int star3 = 0;

    // ---- Widgets (owned by the scene graph) ----
    engine::RadioGroup* tabChoice = nullptr;
    engine::EditBox* fileNameBox = nullptr;
    engine::Node* mapPanel = nullptr;
    engine::Node* stagePanel = nullptr;

    engine::RadioGroup* mapSizeChoice = nullptr;
    engine::RadioGroup* mapModeChoice = nullptr;
    engine::RadioGroup* toolChoice = nullptr;
    engine::RadioGroup* blockKindChoice = nullptr;
    engine::RadioGroup* colourChoice = nullptr;
    engine::RadioGroup* hitPointChoice = nullptr;
    engine::RadioGroup* specialChoice = nullptr;
    engine::RadioGroup* bossKindChoice = nullptr;
    engine::Node* colourPalette = nullptr;
    engine::Node* specialPalette = nullptr;
    engine::Node* bossPanel = nullptr;
    engine::Node* countsPanel = nullptr;
    engine::Label* bossHpLabel = nullptr;
    engine::Label* countLabels[4] = {};  // total, normal, bomb, missile
    engine::Label* transFromLabel = nullptr;
    engine::Label* transToLabel = nullptr;
    engine::ColorLayer* mapArea = nullptr;
    engine::EditBox* rowPatternBox = nullptr;

    engine::TextField* starFields[3] = {};
    std::vector<engine::Sprite*> waveRows;
    std::vector<engine::RadioGroup*> waveMapTypeChoices;
    std::vector<engine::EditBox*> waveMapBoxes;
    std::vector<engine::Node*> waveCheckNodes;
    std::vector<engine::Label*> waveInfoLabels;
    std::vector<engine::TextField*> waveMaxNumFields;
    std::vector<engine::TextField*> waveBalSpedFields;
    std::vector<engine::ColorLayer*> wavePreviews;

private:
    int tab() const;
    int mapMode() const;
    MapTool tool() const;
    // The value and footprint the block kind, colour, hit point and special choices make.
    void takeBlockChoice();
    int waveRowOf(const engine::EditBox* box) const;
};
