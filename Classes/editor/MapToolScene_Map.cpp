// The MAP tab: its widgets and choices, the grid view, the drawing touches
// and the batch buttons of the open map and of the normal map files.

#include <cstdio>
#include <string>

#include "core/FileManager.h"
#include "core/MetaInfo.h"
#include "editor/MapToolBatch.h"
#include "editor/MapToolScene.h"
#include "editor/MapToolWidgets.h"
#include "engine/nodes/color_layer.h"
#include "engine/nodes/draw_node.h"
#include "engine/nodes/label.h"
#include "engine/nodes/sprite.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/director.h"
#include "engine/scene/event_dispatcher.h"
#include "engine/scene/event_listener.h"
#include "engine/ui/button.h"
#include "engine/ui/edit_box.h"
#include "engine/ui/radio_button.h"
#include "engine/ui/radio_group.h"

using engine::Color3B;
using engine::Color4B;
using engine::Size;
using engine::Vec2;
namespace W = MapToolWidgets;

namespace {

// The position in this list is the index of the button in colourChoice, which takeBlockChoice
// passes on to MapToolGrid::BlockOfChoice. Reordering the images would therefore change which
// block a button gives.
const char* const kColourImages[] = {"block_blue_01.webp",   "block_green_01.webp", "block_mint_01.webp",
                                     "block_orange_01.webp", "block_pink_01.webp",  "block_purple_01.webp",
                                     "block_red_01.webp",    "block_yellow_01.webp"};
// Same order as the buttons of specialChoice and as the four flags in ModeLook::special. The last
// entry gets a square button in Init_Map, the others a wide one.
const char* const kSpecialImages[] = {"block_bomb.webp", "block_missle.webp", "block_invincibility.webp",
                                      "block_gold.webp"};

// The special buttons shown, the boss HP and the panels of each map mode.
struct ModeLook {
    // Flag i shows or hides button i of specialChoice.
    bool special[4];
    // Copied into the scene's bossHp at each change to this mode, so it is a starting value and
    // not a limit.
    int bossHp;
    bool bossPanel;
    bool countsPanel;
};
// One row per button of mapModeChoice, in the order Normal, Boss, Mini1, Mini2, since the radio
// index picks the row. Index 2, for example, shows the gold button alone and neither panel.
const ModeLook kModeLooks[] = {
    {{true, true, true, false}, 0, false, true},
    {{false, false, true, false}, 1, true, false},
    {{false, false, false, true}, 0, false, false},
    {{false, false, false, false}, 0, false, false},
};

// The group is attached to the parent, but the buttons are not its children: W::Choice is given
// the group and the node to draw in separately.
engine::RadioGroup* Group(engine::Node* parent) {
    engine::RadioGroup* group = engine::RadioGroup::create();
    parent->addChild(group);
    return group;
}

// A block sprite anchored at its bottom left, sized to its footprint, with
// the hit point number of normal blocks above the images' count.
engine::Sprite* BlockSprite(int value, Vec2 cellSize, Vec2 footprint, float gridSide) {
    const int maxHp = MetaInfo::GetInstance()->blockSpriteMaxHp;
    const std::string image = MapToolText::BlockImage(value, maxHp);
    // A value without an image still gets a sprite, just an empty one. A named frame that can't be
    // created gives null, which Refresh_Map skips.
    engine::Sprite* sprite = image.empty() ? engine::Sprite::create() : engine::Sprite::createFromFrame(image);
    if (!sprite) return nullptr;
    // The last two digits of the value are its hit points. If the limit were 9, a value of 112
    // would carry the text 12, while 105 would rely on its image alone.
    if (value % 100 > maxHp) {
        // At the centre of the image's own frame, before the resize; it keeps
        // its size relative to the cells.
        const Size frame = sprite->getContentSize();
        engine::Label* hp = engine::Label::createSystem(std::to_string(value % 100), "", 30);
        if (hp) {
            hp->setAlignment(engine::HAlign::Center, engine::VAlign::Center);
            hp->setPosition(Vec2(frame.width / 2, frame.height / 2));
            // Shrinks the number as the grid gets finer: scale 1 at 18 cells a side, about 0.82 at
            // 22 and 0.69 at 26.
            hp->setScale(18.f / gridSide);
            sprite->addChild(hp);
        }
    }
    // The footprint counts cells. On the 18 grid a cell is 720 / 18 = 40 wide, so a footprint of 2
    // by 1 becomes 80 by 40.
    sprite->setContentSize(Size(cellSize.x * footprint.x, cellSize.y * footprint.y));
    // With this anchor callers place the sprite at cell size times cell index, with no half-cell
    // offset, whatever the footprint.
    sprite->setAnchorPoint(Vec2::ZERO);
    return sprite;
}

}  // namespace

// Builds the widgets once and keeps pointers to those that later handlers read or change. mapPanel
// must exist already. Nothing is selected here: a selection that runs OnChangeRadio_MapMode must
// wait until this method is done, because that handler uses specialChoice, bossPanel and
// countsPanel, which are created further down.
void MapToolScene::Init_Map() {
    using engine::Ref;
    engine::Node* panel = mapPanel;

    // The index of the button, 0 to 2, is what Refresh_Map hands to map.SetSize, so the captions
    // must stay in the order of the size indices.
    mapSizeChoice = Group(panel);
    const char* const sizes[] = {"18", "22", "26"};
    for (int i = 0; i < 3; ++i)
        W::Choice(mapSizeChoice, panel, Vec2(360.f + 100.f * i, 808), Size(80, 80), "normal.png", "selected.png",
                  sizes[i], 50);
    mapSizeChoice->onChange([this](engine::RadioButton* b, int index) { OnChangeRadio_MapSize(b, index); });

    mapModeChoice = Group(panel);
    // The order must match the rows of kModeLooks.
    const char* const modes[] = {"Normal", "Boss", "Mini1", "Mini2"};
    for (int i = 0; i < 4; ++i)
        W::Choice(mapModeChoice, panel, Vec2(700.f + 150.f * i, 808), Size(140, 80), "normal.png", "selected.png",
                  modes[i], 40);
    mapModeChoice->onChange([this](engine::RadioButton* b, int index) { OnChangeRadio_MapMode(b, index); });

    // Tools: the pencil large, the other five three to a row.
    toolChoice = Group(panel);
    const char* const icons[] = {"pencle.png", "paint.png", "line.png", "square.png", "spuit.png", "area.png"};
    engine::RadioButton* pencil =
        W::Choice(toolChoice, panel, Vec2(50, 808), Size(80, 80), "normal.png", "selected.png");
    W::Image(pencil, icons[0], Vec2(40, 40), Size(50, 50));
    // The small tools follow the pencil in the group, so button i here has group index i + 1 and
    // takes icon i + 1. For i = 4 the position is x = 120 + 40 = 160, y = 828 - 40 = 788, with the
    // area icon.
    for (int i = 0; i < 5; ++i) {
        engine::RadioButton* b = W::Choice(toolChoice, panel, Vec2(120.f + 40.f * (i % 3), 828.f - 40.f * (i / 3)),
                                           Size(40, 40), "normal.png", "selected.png");
        W::Image(b, icons[i + 1], Vec2(20, 20), Size(30, 30));
    }
    W::Text(panel, "12345", 20, Vec2(10, 758), Vec2(0.f, 0.5f));

    // Erase, N and S become indices 0, 1 and 2. OnChangeRadio_MapBlockKind, takeBlockChoice and
    // Spuit all rely on that order.
    blockKindChoice = Group(panel);
    engine::RadioButton* erase =
        W::Choice(blockKindChoice, panel, Vec2(50, 708), Size(80, 80), "normal.png", "selected.png");
    W::Image(erase, "erase.png", Vec2(40, 40), Size(50, 50));
    W::Choice(blockKindChoice, panel, Vec2(150, 708), Size(80, 80), "normal.png", "selected.png", "N", 40);
    W::Choice(blockKindChoice, panel, Vec2(250, 708), Size(80, 80), "normal.png", "selected.png", "S", 40);
    blockKindChoice->onChange([this](engine::RadioButton* b, int index) { OnChangeRadio_MapBlockKind(b, index); });
    W::Text(panel, "QWE", 20, Vec2(10, 658), Vec2(0.f, 0.5f));

    // A bare node that holds the colour and hit point buttons, so that one setVisible hides or
    // shows them together.
    colourPalette = engine::Node::create();
    panel->addChild(colourPalette);
    colourChoice = Group(colourPalette);
    // Two columns, filled row by row: i = 5 lands at x = 200, y = 500 and shows the purple block.
    for (int i = 0; i < 8; ++i)
        W::Choice(colourChoice, colourPalette, Vec2(100.f * (i % 2 + 1), 600.f - 50.f * (i / 2)), Size(100, 50),
                  kColourImages[i], "selected2.png");
    hitPointChoice = Group(colourPalette);
    // Five to a row. The caption is one above the index: i = 6 reads 7 and sits at x = 100, y =
    // 300.
    for (int i = 0; i < 9; ++i)
        W::Choice(hitPointChoice, colourPalette, Vec2(50.f * (i % 5 + 1), 350.f - 50.f * (i / 5)), Size(50, 50),
                  "normal.png", "selected.png", std::to_string(i + 1), 40);

    specialPalette = engine::Node::create();
    panel->addChild(specialPalette);
    specialChoice = Group(specialPalette);
    for (int i = 0; i < 4; ++i)
        W::Choice(specialChoice, specialPalette, Vec2(100.f * (i % 2 + 1), 600.f - 50.f * (i / 2)),
                  i == 3 ? Size(50, 50) : Size(100, 50), kSpecialImages[i], "selected2.png");

    // The boss panel.
    bossPanel = engine::Node::create();
    panel->addChild(bossPanel);
    engine::Sprite* title = W::Image(bossPanel, "normal.png", Vec2(150, 208), Size(250, 40));
    W::Caption(title, "Boss Info", 40);
    bossKindChoice = Group(bossPanel);
    // The selected index is one below the caption, the same shift Refresh_Stage uses when it
    // prints a boss kind.
    for (int i = 0; i < 5; ++i)
        W::Choice(bossKindChoice, bossPanel, Vec2(50.f * (i + 1), 150), Size(50, 50), "normal.png", "selected.png",
                  std::to_string(i + 1), 40);
    // The position of a caption is the step that OnClick_Map_BossHp looks up in its own table, so
    // both lists must keep the same order.
    const char* const hpCaptions[] = {"<<", "<", ">", ">>"};
    const float hpX[] = {50, 100, 200, 250};
    for (int step = 0; step < 4; ++step)
        W::PushButton(bossPanel, Vec2(hpX[step], 100), Vec2(0.5f, 0.5f), hpCaptions[step], 50, Vec2(1.f, 1.f),
                      [this, step](Ref* s) { OnClick_Map_BossHp(s, step); });
    // Fills the gap left between the second button at x = 100 and the third at x = 200.
    engine::Sprite* hpPlate = W::Image(bossPanel, "normal.png", Vec2(150, 100), Size(40, 40));
    bossHpLabel = W::Caption(hpPlate, "123", 30);

    // The counts panel and the batch buttons.
    countsPanel = engine::Node::create();
    panel->addChild(countsPanel);
    W::Text(countsPanel, "TOTAL", 30, Vec2(50, 250));
    W::Image(countsPanel, "block_blue_01.webp", Vec2(50, 200));
    W::Image(countsPanel, "block_bomb.webp", Vec2(50, 150));
    W::Image(countsPanel, "block_missle.webp", Vec2(50, 100));
    // The labels stand at y = 250, 200, 150 and 100, level with the TOTAL text and the three
    // pictures. Refresh_Map fills them in that order.
    for (int i = 0; i < 4; ++i) countLabels[i] = W::Text(countsPanel, "0", 30, Vec2(150, 250.f - 50.f * i));
    W::PushButton(countsPanel, Vec2(100, 50), Vec2(1.f, 0.5f), "OutputData", 10, Vec2(1.f, 2.f),
                  [this](Ref* s) { OnClick_Map_BlockInfoOutput(s); });
    // The two captions are themselves the stored hit points of the conversion: clicks rewrite
    // them, and both conversion handlers read the numbers back from the text.
    engine::Button* from = W::PushButton(countsPanel, Vec2(250, 200), Vec2(0.5f, 0.5f), "1", 50, Vec2(1.f, 1.f),
                                         [this](Ref* s) { OnClick_Map_BlockTransHpIndex(s, 0); });
    engine::Button* to = W::PushButton(countsPanel, Vec2(300, 200), Vec2(0.5f, 0.5f), "1", 50, Vec2(1.f, 1.f),
                                       [this](Ref* s) { OnClick_Map_BlockTransHpIndex(s, 1); });
    transFromLabel = from->titleLabel();
    transToLabel = to->titleLabel();
    W::PushButton(countsPanel, Vec2(275, 150), Vec2(1.f, 0.5f), "TRANS", 20, Vec2(1.f, 1.f),
                  [this](Ref* s) { OnClick_Map_BlockTrans(s); });
    engine::Button* allTrans = W::PushButton(countsPanel, Vec2(275, 50), Vec2(1.f, 0.5f), "ALL_TRANS", 10,
                                             Vec2(1.f, 2.f), [this](Ref* s) { OnClick_Map_BlockAllTrans(s); });
    const char* const rangeHints[] = {"S", "E"};
    const float rangeX[] = {15, 60};
    // The boxes are children of the ALL_TRANS button because its handler finds them through the
    // sender, by the tags 1 for the first map and 2 for the last.
    for (int i = 0; i < 2; ++i) {
        engine::EditBox* box =
            W::Box(allTrans, Vec2(rangeX[i], 130), Size(50, 50), 25, Color3B::BLACK, rangeHints[i], 5, nullptr);
        box->setInputMode(engine::EditBox::InputMode::Numeric);
        // The button is squashed to half its height, so doubling the height of the box gives it
        // its normal shape again.
        box->setScale(1.f, 2.f);
        box->setTag(i + 1);
    }
    W::PushButton(countsPanel, Vec2(350, 150), Vec2(0.5f, 0.5f), "Up", 50, Vec2(1.f, 1.f),
                  [this](Ref* s) { OnClick_Map_BlockVerticalMove(s, true); });
    W::PushButton(countsPanel, Vec2(350, 100), Vec2(0.5f, 0.5f), "Dn", 50, Vec2(1.f, 1.f),
                  [this](Ref* s) { OnClick_Map_BlockVerticalMove(s, false); });

    // The map area takes the drawing touches.
    mapArea = engine::ColorLayer::create(Color4B(79, 129, 189, 255), 720, 720);
    mapArea->setPosition(Vec2(420, 20));
    panel->addChild(mapArea);
    engine::TouchListener* touches = engine::TouchListener::create();
    touches->setSwallow(true);
    touches->began = [this](engine::Touch* t, engine::Event* e) { return onTouchControl_Began(t, e); };
    touches->moved = [this](engine::Touch* t, engine::Event* e) { onTouchControl_Moved(t, e); };
    touches->ended = [this](engine::Touch* t, engine::Event* e) { onTouchControl_Ended(t, e); };
    touches->cancelled = [this](engine::Touch* t, engine::Event* e) { onTouchControl_Cancelled(t, e); };
    // The listener is tied to mapArea itself and not to a child, since Refresh_Map removes the
    // children on each redraw.
    engine::Director::instance().dispatcher().addListener(touches, mapArea);

    // The row pattern box belongs to the scene: it shows on both tabs.
    rowPatternBox = W::Box(this, Vec2(1220, 40), Size(100, 50), 25, Color3B::BLACK, "CustomInput", -1, this);
}

// The one caller that names a size. The touch handlers and batch buttons pass -1, as they have no
// new size to give.
void MapToolScene::OnChangeRadio_MapSize(engine::RadioButton*, int index) { Refresh_Map(index); }

// Resets bossHp to the mode's starting value, so an HP that should last has to be set after the
// mode is chosen. An index outside the table leaves the widgets as they are and still refreshes
// the UI.
void MapToolScene::OnChangeRadio_MapMode(engine::RadioButton*, int index) {
    if (index >= 0 && index < 4) {
        const ModeLook& look = kModeLooks[index];
        for (int i = 0; i < 4; ++i) specialChoice->button(i)->setVisible(look.special[i]);
        bossHp = look.bossHp;
        bossPanel->setVisible(look.bossPanel);
        countsPanel->setVisible(look.countsPanel);
    }
    Refresh_UI();
}

// Index 0, the eraser, hides both palettes, as it needs neither a colour nor a special block.
void MapToolScene::OnChangeRadio_MapBlockKind(engine::RadioButton*, int index) {
    if (index < 0 || index > 2) return;
    colourPalette->setVisible(index == 1);
    specialPalette->setVisible(index == 2);
}

// ---- The grid view ----

void MapToolScene::Refresh_Map(int sizeIndex) {
    // Everything in the area is rebuilt from the map on each call: numbers, lines, blocks and
    // marks. A node that should outlive a redraw can't be kept as a child of mapArea.
    mapArea->removeAllChildren();
    // Must come before gridSize is read, or the rest of the redraw would use the former side
    // length.
    map.SetSize(sizeIndex);
    const int n = map.gridSize;
    const float side = static_cast<float>(n);
    const Size area = mapArea->getContentSize();
    const Vec2 cell(area.width / side, area.height / side);

    // Numbers around the grid; the column and row under the finger in red.
    const Color4B red(255, 0, 0, 255);
    for (int i = 0; i < n; ++i) {
        const bool lit = static_cast<int>(map.lastCell.x) == i;
        for (float y : {-10.f, area.height + 10.f}) {
            // The number sits at the middle of its column, once below and once above the grid.
            // With 40 wide cells the first column's number is at x = 20.
            engine::Label* label = W::Text(mapArea, std::to_string(i + 1), 19, Vec2((i + 0.5f) * cell.x, y));
            if (lit) label->setTextColor(red);
        }
    }
    for (int j = 0; j < n; ++j) {
        const bool lit = static_cast<int>(map.lastCell.y) == j;
        for (float x : {-10.f, area.width + 10.f}) {
            // Rows are numbered from the top while y grows upwards. On the 18 grid, j = 0 at the
            // bottom reads 18 and j = 17 at the top reads 1.
            engine::Label* label = W::Text(mapArea, std::to_string(n - j), 19, Vec2(x, (j + 0.5f) * cell.y));
            if (lit) label->setTextColor(red);
        }
    }

    engine::DrawNode* lines = engine::DrawNode::create(2.f);
    // Runs to n inclusive, because n cells need n + 1 lines to close the last edge.
    for (int i = 0; i <= n; ++i) {
        const float x = area.width * i / side, y = area.height * i / side;
        lines->drawLine(Vec2(x, 0), Vec2(x, area.height), engine::Color4F::WHITE);
        lines->drawLine(Vec2(0, y), Vec2(area.width, y), engine::Color4F::WHITE);
    }
    // The drawing order is lines at 1, placed blocks at 5 and pending blocks at 10, so a pending
    // block covers what it would replace.
    mapArea->addChild(lines, 1, 1);

    for (int x = 0; x < n; ++x)
        for (int y = 0; y < n; ++y) {
            // The sprite spans the whole block.size starting at this cell, so the other cells of a
            // larger block must not draw it again.
            if (!map.IsShownOrigin(x, y)) continue;
            const MapToolBlock& block = map.At(x, y);
            engine::Sprite* sprite = BlockSprite(block.value, cell, block.size, side);
            if (!sprite) continue;
            sprite->setPosition(Vec2(cell.x * x, cell.y * y));
            mapArea->addChild(sprite, 5, 5);
        }

    for (const MapToolBlock& pending : map.iBlock) {
        // A pending block may have entries for several cells. The one with offset zero is drawn at
        // full footprint and stands for the rest.
        if (!(pending.offset == Vec2::ZERO)) continue;
        engine::Sprite* sprite = BlockSprite(pending.value, cell, pending.size, side);
        if (!sprite) continue;
        sprite->setPosition(Vec2(cell.x * pending.pos.x, cell.y * pending.pos.y));
        if (engine::Sprite* mark = engine::Sprite::createFromFrame("selected2.png")) {
            // The mark is a child of the block sprite, so it takes the sprite's final size and
            // sits on its bottom left corner.
            mark->setContentSize(sprite->getContentSize());
            mark->setAnchorPoint(Vec2::ZERO);
            sprite->addChild(mark);
        }
        mapArea->addChild(sprite, 10, 10);
    }

    const MapToolCounts counts = map.Counts();
    // Same order as the rows of the counts panel: total, normal, bomb, missile.
    const int values[] = {counts.total(), counts.normal, counts.bomb, counts.missile};
    for (int i = 0; i < 4; ++i) countLabels[i]->setString(std::to_string(values[i]));
}

// ---- Drawing touches ----

engine::Vec2 MapToolScene::GetMapIndex(Vec2 p) const { return map.GetMapIndex(p, mapArea->getContentSize()); }

void MapToolScene::takeBlockChoice() {
    // Turns the four radio indices into map.blockValue and map.blockSize. The touch handlers call
    // it before they pass the event on, so a tool works with the buttons as they stand at that
    // moment.
    MapToolGrid::BlockOfChoice(blockKindChoice->selectedIndex(), colourChoice->selectedIndex(),
                               hitPointChoice->selectedIndex(), specialChoice->selectedIndex(), &map.blockValue,
                               &map.blockSize);
}

void MapToolScene::iAreaToiBlock(bool paint) {
    // Comes first so that the area is filled with the current choice and not with that of an
    // earlier touch.
    takeBlockChoice();
    map.iAreaToiBlock(paint);
}

void MapToolScene::iBlockTomBlock() { map.iBlockTomBlock(); }

// Returns false for a point outside the square, so that touch is not claimed. Inside, it returns
// true even if nothing needs a redraw, since the later moves and the end belong to the same drag.
bool MapToolScene::onTouchControl_Began(engine::Touch* touch, engine::Event*) {
    const Vec2 p = mapArea->toNodeSpace(touch->location());
    if (!engine::Rect(Vec2::ZERO, mapArea->getContentSize()).containsPoint(p)) return false;
    const Vec2 cell = GetMapIndex(p);
    takeBlockChoice();
    if (map.TouchBegan(cell, tool())) {
        // The pick is handled here and not in the map because its result goes to the scene's radio
        // groups.
        if (tool() == MapTool::Spuit) Spuit(cell);
        Refresh_Map(-1);
    }
    return true;
}

// A touch whose drag was ended early (its map area was hidden) moves and
// ends nothing more.
void MapToolScene::onTouchControl_Moved(engine::Touch* touch, engine::Event*) {
    if (!map.Dragging()) return;
    // There is no rectangle test as in onTouchControl_Began: a finger that slides off the area is
    // still followed.
    const Vec2 cell = GetMapIndex(mapArea->toNodeSpace(touch->location()));
    takeBlockChoice();
    // Redraws on request only, since Refresh_Map rebuilds every node and a drag sends many moves.
    if (map.TouchMoved(cell, tool())) Refresh_Map(-1);
}

void MapToolScene::onTouchControl_Ended(engine::Touch*, engine::Event*) {
    if (!map.Dragging()) return;
    takeBlockChoice();
    map.TouchEnded(tool());
    Refresh_Map(-1);
}

// A cancelled drag is dropped: nothing is committed.
void MapToolScene::onTouchControl_Cancelled(engine::Touch*, engine::Event*) {
    map.TouchCancelled();
    Refresh_Map(-1);
}

// Sets the buttons to match the block under the finger. A negative field in the pick means that
// group has no part in this block, and its selection stays as it was.
void MapToolScene::Spuit(Vec2 cell) {
    const std::optional<SpuitPick> pick = map.Spuit(cell);
    if (!pick) return;  // outside the grid
    blockKindChoice->select(pick->blockKind);
    if (pick->colour >= 0) colourChoice->select(pick->colour);
    if (pick->hitPoint >= 0) hitPointChoice->select(pick->hitPoint);
    if (pick->special >= 0) specialChoice->select(pick->special);
}

void MapToolScene::Undo() {
    map.Undo();
    Refresh_Map(-1);
}

// ---- Batch buttons ----

void MapToolScene::OnClick_Map_BossHp(engine::Ref*, int step) {
    const int steps[] = {-10, -1, 1, 10};
    if (step < 0 || step > 3) return;
    // The value stops at the ends: 5 with a step of -10 gives 0, and 995 with a step of 10 gives
    // 999.
    bossHp = std::clamp(bossHp + steps[step], 0, 999);
    Refresh_UI();
}

void MapToolScene::OnClick_Map_BlockTransHpIndex(engine::Ref*, int which) {
    engine::Label* label = which == 0 ? transFromLabel : transToLabel;
    const int v = MapToolText::Atoi(label->getString());
    // Cycles through 1 to 4: a 1 becomes 2, and 4 becomes 4 % 4 + 1 = 1.
    label->setString(std::to_string(v % 4 + 1));
}

void MapToolScene::OnClick_Map_BlockTrans(engine::Ref*) {
    const int from = MapToolText::Atoi(transFromLabel->getString());
    const int to = MapToolText::Atoi(transToLabel->getString());
    // The grid is redrawn only if the map reports that the conversion changed something.
    if (map.BlockTrans(from, to)) Refresh_Map(-1);
}

void MapToolScene::OnClick_Map_BlockAllTrans(engine::Ref* sender) {
    auto* button = dynamic_cast<engine::Node*>(sender);
    auto* firstBox = button ? dynamic_cast<engine::EditBox*>(button->getChildByTag(1)) : nullptr;
    auto* lastBox = button ? dynamic_cast<engine::EditBox*>(button->getChildByTag(2)) : nullptr;
    if (!firstBox || !lastBox) return;
    const int first = MapToolText::Atoi(firstBox->getText());
    const int last = MapToolText::Atoi(lastBox->getText());
    const int from = MapToolText::Atoi(transFromLabel->getString());
    const int to = MapToolText::Atoi(transToLabel->getString());
    // Equal numbers would convert nothing, so no file is opened at all.
    if (from == to) return;
    FileManager* files = FileManager::GetInstance();
    // Both ends count: 3 and 5 handle maps 3, 4 and 5. A last number below the first handles none.
    for (long m = first; m <= last; ++m) {
        const std::string path = "mapData/" + MapToolText::NumberedName("N_", static_cast<int>(m));
        MapFileData* data = files->ReadMapFile(path);
        // A gap in the numbering is passed over here, whereas OnClick_Map_BlockInfoOutput takes
        // the first gap as the end.
        if (!data) continue;
        // Only records that were changed are written back, so the other files keep their contents
        // untouched.
        if (MapToolBatch::TransRecord(data, from, to)) files->WriteMapFile(path, data);
        // ReadMapFile hands the record over to the caller, so each one has to be deleted in its
        // own pass.
        delete data;
    }
    Refresh_Map(-1);
}

void MapToolScene::OnClick_Map_BlockVerticalMove(engine::Ref*, bool up) {
    map.BlockVerticalMove(up);
    Refresh_Map(-1);
}

void MapToolScene::OnClick_Map_BlockInfoOutput(engine::Ref*) {
    std::string text;
    FileManager* files = FileManager::GetInstance();
    for (int m = 1;; ++m) {
        MapFileData* data = files->ReadMapFile("mapData/" + MapToolText::NumberedName("N_", m));
        // The first number that can't be read ends the list. With maps 1 to 12 present and 13
        // absent, a map 14 would not be counted.
        if (!data) break;
        std::string line;
        // A map without a known size has no line.
        if (MapToolBatch::StatisticsLine(*data, &line)) text += line;
        delete data;
    }
    // The lines are gathered first and written in one go. If map 1 can't be read, the text written
    // is empty.
    engine::FileUtils::writeString("mapData/blockData.txt", text);
}
