#include "frontend/ShopPopup.h"

#include <utility>

#include "frontend/PopupPlaceholder.h"

ShopPopup* ShopPopup::create() { return engine::createRef<ShopPopup>(); }

ShopPopup* ShopPopup::CreateLayer(bool fromGame, std::function<void()>&& onClose) {
    ShopPopup* popup = create();
    if (!popup) return nullptr;
    popup->fromGame = fromGame;
    popup->closeCallback = std::move(onClose);
    return popup;
}

void ShopPopup::onEnter() {
    engine::Layer::onEnter();
    PopupPlaceholder::AnswerOnEnter(this, answerQueued, [this] { return &closeCallback; });
}
