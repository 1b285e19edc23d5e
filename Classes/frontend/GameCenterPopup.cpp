#include "frontend/GameCenterPopup.h"

#include <utility>

#include "frontend/PopupPlaceholder.h"

GameCenterPopup* GameCenterPopup::create() { return engine::createRef<GameCenterPopup>(); }

GameCenterPopup* GameCenterPopup::CreateLayer(std::function<void()>&& onClose) {
    GameCenterPopup* popup = create();
    if (!popup) return nullptr;
    popup->closeCallback = std::move(onClose);
    return popup;
}

void GameCenterPopup::onEnter() {
    engine::Layer::onEnter();
    PopupPlaceholder::AnswerOnEnter(this, answerQueued, [this] { return &closeCallback; });
}
