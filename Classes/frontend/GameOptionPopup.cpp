#include "frontend/GameOptionPopup.h"

#include <utility>

#include "frontend/PopupPlaceholder.h"

GameOptionPopup* GameOptionPopup::create() { return engine::createRef<GameOptionPopup>(); }

GameOptionPopup* GameOptionPopup::CreateLayer(std::function<void()>&& onClose) {
    GameOptionPopup* popup = create();
    if (!popup) return nullptr;
    popup->closeCallback = std::move(onClose);
    return popup;
}

void GameOptionPopup::onEnter() {
    engine::Layer::onEnter();
    PopupPlaceholder::AnswerOnEnter(this, answerQueued, [this] { return &closeCallback; });
}
