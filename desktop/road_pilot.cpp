#include "road_pilot.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/ui/menu_item.h"
#include "finger.h"
#include "frontend/AgreeScene.h"
#include "frontend/EveryDayEventPopup.h"
#include "frontend/GdprScene.h"
#include "frontend/ListItemDelegate.h"
#include "frontend/MainScene.h"
#include "frontend/ScrollMenu.h"
#include "gameplay/GameScene.h"

using engine::TouchPhase;
using engine::Vec2;

namespace {

// Where a stage's button is tapped: its centre within this band of design y,
// well inside the list's own band, and where drags begin and end.
constexpr float kTapLow = ScrollMenu::kBandBottom + 60;
constexpr float kTapHigh = ScrollMenu::kBandTop - 60;
// Drags run along a column between the stage buttons.
constexpr float kDragX = 171;

Vec2 Centre(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return node->toWorldSpace({size.width / 2, size.height / 2});
}

// The game's layer of the running scene (child 1; child 0 is the camera).
template <class T>
T* RunningLayer(engine::Scene* scene) {
    if (!scene || scene->getChildrenCount() < 2) return nullptr;
    return dynamic_cast<T*>(scene->getChildren()[1]);
}

}  // namespace

void RoadPilot::Tap(Vec2 at) {
    _gesture.emplace_back(TouchPhase::Began, at);
    _gesture.emplace_back(TouchPhase::Ended, at);
}

void RoadPilot::Drag(Vec2 from, float dy) {
    _gesture.emplace_back(TouchPhase::Began, from);
    const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(dy) / kDragStep)));
    for (int k = 1; k <= steps; ++k) _gesture.emplace_back(TouchPhase::Moved, from + Vec2(0, dy * k / steps));
    _gesture.emplace_back(TouchPhase::Ended, from + Vec2(0, dy));
}

RoadPilot::Status RoadPilot::Step() {
    if (!_gesture.empty()) {
        QueueFingerTouch(_gesture.front().first, _gesture.front().second);
        _gesture.pop_front();
        return Status::Going;
    }
    engine::Director& director = engine::Director::instance();
    if (director.inTransition()) return Status::Going;
    engine::Scene* scene = director.runningScene();
    if (RunningLayer<GameScene>(scene)) return Status::Arrived;
    if (auto* terms = RunningLayer<AgreeScene>(scene)) {
        if (!terms->isTermsTicked()) Tap(Centre(terms->termsBox()));
        else if (!terms->isPersonalTicked()) Tap(Centre(terms->personalBox()));
    } else if (auto* consent = RunningLayer<GdprScene>(scene)) {
        GdprPopup* popup = consent->popup();
        if (popup && popup->isVisible() && popup->agreeButtonA()->isVisible()) Tap(Centre(popup->agreeButtonA()));
    } else if (auto* menu = RunningLayer<MainScene>(scene)) {
        // Not while a popup is over it (its input is paused then); the
        // attendance card is closed by its OK once it answers.
        if (scene->getChildrenCount() == 2 && !engine::EventDispatcher::isPaused(menu)) return OnMenu(menu);
        auto* card = dynamic_cast<EveryDayEventPopup*>(scene->getChildren().back());
        if (card && !engine::EventDispatcher::isPaused(card)) Tap(Centre(card->OkButton()));
    }
    return Status::Going;
}

RoadPilot::Status RoadPilot::OnMenu(MainScene* menu) {
    engine::TableView* table = menu->StageTable();
    if (!table) return Status::Locked;
    const long cell = (_stage - 1) / ListItemDelegate::kSlots;
    const int slot = static_cast<int>(cell + 1) * ListItemDelegate::kSlots - _stage;
    const Vec2 at = table->container()->toWorldSpace(table->cellOrigin(cell) + ListItemDelegate::SlotPosition(slot));
    if (at.y >= kTapLow && at.y <= kTapHigh) {
        engine::TableCell* shown = table->cellAtIndex(cell);
        engine::Node* place = shown ? shown->getChildByTag(slot) : nullptr;
        engine::Node* buttons = place ? place->getChildByTag(ListItemDelegate::kMenuTag) : nullptr;
        auto* item = buttons && buttons->getChildrenCount() ? dynamic_cast<engine::MenuItem*>(buttons->getChildren()[0])
                                                            : nullptr;
        if (!item || !item->isEnabled()) return Status::Locked;
        Tap(Centre(item));
        return Status::Going;
    }
    // Bring the button to the middle of the list; the list stops at its ends.
    const float middle = (kTapLow + kTapHigh) / 2;
    const float wanted = middle - at.y;
    const float from = table->offset().y;
    const float to = std::clamp(from + wanted, table->minOffset().y, table->maxOffset().y);
    const float dy = std::clamp(to - from, -kDragReach, kDragReach);
    if (std::fabs(dy) < 1) return Status::Locked;  // it cannot come closer
    Drag({kDragX, dy > 0 ? kTapLow : kTapHigh}, dy);
    return Status::Going;
}
