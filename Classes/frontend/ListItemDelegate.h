#pragma once
// The stage list's data source and delegate: 300 cells of ten stage buttons
// each, laid along a snake-shaped path of two rows of five. Cell i holds the
// stages 10i + 1 to 10i + 10; slot s shows stage 10(i + 1) − s, so the lower
// row runs left to right and the upper row back from right to left. Each
// fill reads the ten stage files and shows every stage's number or lock, its
// stars, and whether it is a boss or a gold bonus stage.
//
// It is a menu node only by kind (never set up, never shown). The main menu
// owns it; the table holds it without owning it.

#include "engine/ui/menu.h"
#include "engine/ui/table_view.h"

class MainScene;

class ListItemDelegate : public engine::TableViewDataSource, public engine::TableViewDelegate, public engine::Menu {
public:
    // Tags of the cell's nodes.
    static constexpr int kConnectorTag = 100;
    static constexpr int kMenuTag = 1;
    static constexpr int kNumberTag = 2;
    static constexpr int kCaptionTag = 3;
    static constexpr int kSlots = 10;
    static constexpr float kRowHeight = 181.f;

    static ListItemDelegate* create();

    engine::Size cellSize(engine::TableView* table, long index) override;
    engine::TableCell* cellAt(engine::TableView* table, long index) override;
    long cellCount(engine::TableView* table) override;
    void didScroll(engine::ScrollView* view) override;
    void didZoom(engine::ScrollView* view) override;
    void cellTouched(engine::TableView* table, engine::TableCell* cell) override;

    // Where slot s sits in its cell (its centre).
    static engine::Vec2 SlotPosition(int slot);
    // The stage item's frame name for a stage of that kind and stars (0 to 3).
    static std::string StageFrame(bool bonus, bool boss, int stars);

    // The menu whose OnClick_Stage the stage buttons call; not owned.
    MainScene* owner = nullptr;

private:
    static void BuildCell(engine::TableCell* cell);
    // Fills slot s with stage n; false when its stage file cannot be read.
    bool FillSlot(engine::Node* slot, int n);
};
