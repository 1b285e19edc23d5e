#include "frontend/PopupPlaceholder.h"

#include <utility>

#include "engine/actions/action_basic.h"

namespace PopupPlaceholder {

void AnswerOnEnter(engine::Node* popup, bool& queued, std::function<Callback*()> choose) {
    if (queued) return;
    queued = true;
    // The action manager keeps the popup alive while the call runs, so the
    // callback may remove it or replace the scene.
    popup->runAction(engine::Call::create([popup, choose = std::move(choose)] {
        Callback outcome = std::exchange(*choose(), nullptr);
        if (outcome) outcome();
        popup->removeFromParent();
    }));
}

}  // namespace PopupPlaceholder
