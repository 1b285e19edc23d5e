#include "frontend/RewardPopup.h"

#include <utility>

#include "frontend/PopupPlaceholder.h"

RewardPopup* RewardPopup::create() { return engine::createRef<RewardPopup>(); }

RewardPopup* RewardPopup::CreateLayer(int gold, std::function<void()>&& onOk) {
    RewardPopup* popup = create();
    if (!popup) return nullptr;
    popup->gold = gold;
    popup->okCallback = std::move(onOk);
    return popup;
}

void RewardPopup::onEnter() {
    engine::Layer::onEnter();
    PopupPlaceholder::AnswerOnEnter(this, answerQueued, [this] { return &okCallback; });
}
