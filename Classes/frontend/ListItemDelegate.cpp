/*
 * Feeds the stage table with cells of ten stage buttons. BuildCell makes the parts that stay with
 * a cell, and cellAt then has FillSlot put a stage into each slot, both for a new cell and for one
 * the table hands back for reuse. Whatever depends on the stage must therefore be set again or
 * removed on a fill. Progress, stars and the gold list come from MainManager, the boss mark from
 * the stage file, and a press goes to the owner's OnClick_Stage.
 */
#include "frontend/ListItemDelegate.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>

#include "core/FileManager.h"
#include "core/MainManager.h"
#include "core/MapFileData.h"
#include "core/MyUtil.h"
#include "engine/nodes/label.h"
#include "engine/nodes/sprite.h"
#include "engine/scene/director.h"
#include "engine/scene/event_dispatcher.h"
#include "frontend/MainScene.h"
#include "frontend/ScrollMenu.h"

using engine::Vec2;

ListItemDelegate* ListItemDelegate::create() {
    // A menu by kind only: it is never set up.
    auto* delegate = new (std::nothrow) ListItemDelegate();
    if (delegate) delegate->autorelease();
    return delegate;
}

engine::Size ListItemDelegate::cellSize(engine::TableView*, long) { return {140, 2 * kRowHeight}; }

// Whole cells only: the division drops a remainder, so 3000 stages give 300 cells and 3005 would
// give 300 as well.
long ListItemDelegate::cellCount(engine::TableView*) { return MainManager::GetInstance()->GetStageSize() / kSlots; }

void ListItemDelegate::didScroll(engine::ScrollView*) {}
void ListItemDelegate::didZoom(engine::ScrollView*) {}
void ListItemDelegate::cellTouched(engine::TableView*, engine::TableCell*) {}

Vec2 ListItemDelegate::SlotPosition(int slot) {
    // Slots 0 to 4 run left to right in the upper row, 5 to 9 right to left in the lower one. Slot
    // 4 gives column 4, row 1, at (626, 253.5); slot 5 gives 9 - 5 = column 4, row 0, at (626,
    // 72.5), straight below it.
    const int col = slot <= 4 ? slot : 9 - slot;
    const int row = 1 - slot / 5;
    return {106.f + 130.f * col, 72.5f + kRowHeight * row};
}

std::string ListItemDelegate::StageFrame(bool bonus, bool boss, int stars) {
    // The clamp keeps the name within the four star frames. Bonus is tested before boss, so a
    // stage that is both, with 5 stars, gives "stage_bonus_s3.webp".
    const std::string count = MyUtil::IntToString(std::clamp(stars, 0, 3));
    if (bonus) return "stage_bonus_s" + count + ".webp";
    if (boss) return "stage_boss_s" + count + ".webp";
    return "stage_s" + count + ".webp";
}

void ListItemDelegate::BuildCell(engine::TableCell* cell) {
    struct Line {
        const char* frame;
        Vec2 at;
        int tag;
    };
    // The path's lines lie at order 0, under the slots at order 1. The first one leads up from
    // slot 0 to the next cell and carries a tag because cellAt hides it on the last cell.
    const Line lines[] = {{"line_v.webp", {105, 311}, kConnectorTag},
                          {"line_h.webp", {356, 256}, -1},
                          {"line_v.webp", {624, 162}, -1},
                          {"line_h.webp", {356, 75}, -1}};
    for (const Line& line : lines) {
        engine::Sprite* sprite = engine::Sprite::createFromFrame(line.frame);
        if (!sprite) continue;
        sprite->setPosition(line.at);
        cell->addChild(sprite, 0, line.tag);
    }
    for (int s = 0; s < kSlots; ++s) {
        engine::Node* slot = engine::Node::create();
        if (!slot) continue;
        slot->setPosition(SlotPosition(s));
        cell->addChild(slot, 1, s);
        if (engine::Label* number = engine::Label::createSystem("", "", 30)) slot->addChild(number, 2, kNumberTag);
        if (engine::Sprite* caption = engine::Sprite::create()) {
            caption->setPosition(-18.5f, 55);
            slot->addChild(caption, 3, kCaptionTag);
        }
    }
}

engine::TableCell* ListItemDelegate::cellAt(engine::TableView* table, long index) {
    engine::TableCell* cell = table->reusableCell();
    if (!cell) {
        cell = engine::TableCell::create();
        if (!cell) return nullptr;
        BuildCell(cell);
    }
    MainManager* main = MainManager::GetInstance();
    // The highest stage of the cell, shown in slot 0: index 2 gives 30, and slot 9 then gets 30 -
    // 9 = 21.
    const int top = static_cast<int>(index + 1) * kSlots;
    if (engine::Node* connector = cell->getChildByTag(kConnectorTag)) connector->setVisible(top < main->GetStageSize());
    bool filling = true;
    for (int s = 0; s < kSlots; ++s) {
        engine::Node* slot = cell->getChildByTag(s);
        if (!slot) continue;
        // The first unreadable stage file ends the filling, and the remaining slots are hidden
        // without further reads. In cell 0, if stage 7 fails at slot 3, the slots for 10, 9 and 8
        // show and those for 7 down to 1 do not.
        if (filling) filling = FillSlot(slot, top - s);
        if (filling) continue;
        // A slot left unfilled shows nothing from an earlier fill and takes no touch.
        slot->removeChildByTag(kMenuTag, true);
        slot->setVisible(false);
    }
    // The stage menus are new: while a popup holds the menu's input (the
    // table's listeners paused), they take no touches either.
    engine::EventDispatcher& dispatcher = engine::Director::instance().dispatcher();
    if (engine::EventDispatcher::isPaused(table)) dispatcher.pauseListeners(cell, true);
    else dispatcher.resumeListeners(cell, true);
    return cell;
}

bool ListItemDelegate::FillSlot(engine::Node* slot, int n) {
    MainManager* main = MainManager::GetInstance();
    // The pointer takes ownership of the stage data, which is needed just for the boss test and is
    // freed right after it.
    std::unique_ptr<StageFileData> stage(FileManager::GetInstance()->ReadStageFile(n));
    if (!stage) return false;
    const bool boss = std::find(stage->mapType.begin(), stage->mapType.end(), MapType::Boss) != stage->mapType.end();
    stage.reset();
    bool bonus = false;
    // The gold list is consulted only for stages above the last cleared gold stage, so a gold
    // stage already cleared shows as an ordinary or boss stage.
    if (main->GetGoldStageClear() < n) {
        const std::vector<int> gold = main->GetGoldStageList();
        bonus = std::find(gold.begin(), gold.end(), n) != gold.end();
    }
    const int stars = main->GetStar(n - 1);
    const int k = main->GetStageClearIndex();

    // A reused slot still holds the menu of its earlier stage; without this removal the old button
    // would stay beside the new one and open the wrong stage.
    slot->removeChildByTag(kMenuTag, true);
    engine::MenuItem* item = engine::MenuItem::create();
    ScrollMenu* menu = item ? ScrollMenu::create(item, nullptr) : nullptr;
    // True means that the file was readable, so a menu that cannot be made does not stop the slots
    // after this one.
    if (!menu) return true;
    menu->setPosition(0, 0);
    slot->addChild(menu, 1, kMenuTag);
    MainScene* menuOwner = owner;
    // The callback captures the owner and the stage number by value, so it does not refer to this
    // list object when the button is pressed.
    item->setCallback([menuOwner, n](engine::Ref* sender) {
        if (menuOwner) menuOwner->OnClick_Stage(sender, n);
    });
    const std::string frame = StageFrame(bonus, boss, stars);
    item->setNormalFrame(frame);
    item->setSelectedFrame(frame);
    item->setDisabledFrame("stage_lock.webp");
    item->selectedImage()->setColor(engine::Color3B::GRAY);
    // Stages up to the next one to play are open: with k at 4, stages 1 to 6 can be pressed and 7
    // shows the lock.
    const bool enabled = n <= k + 2;
    item->setEnabled(enabled);

    auto* number = dynamic_cast<engine::Label*>(slot->getChildByTag(kNumberTag));
    auto* caption = dynamic_cast<engine::Sprite*>(slot->getChildByTag(kCaptionTag));
    if (number) {
        number->setVisible(enabled);
        if (enabled) number->setString(MyUtil::IntToString(n));
    }
    // A locked stage shows a caption in place of its number. The kinds are tested in the same
    // order as in StageFrame, bonus before boss.
    if (caption) {
        caption->setVisible(!enabled);
        if (!enabled) caption->setFrame(bonus ? "text_bonus.webp" : boss ? "text_boss.webp" : "text_stage off.webp");
    }
    // An earlier fill of this cell may have hidden the slot.
    slot->setVisible(true);
    return true;
}
