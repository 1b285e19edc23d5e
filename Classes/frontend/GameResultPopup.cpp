#include "frontend/GameResultPopup.h"

#include <utility>

#include "frontend/PopupPlaceholder.h"

GameResultPopup* GameResultPopup::create() { return engine::createRef<GameResultPopup>(); }

GameResultPopup* GameResultPopup::CreateLayer(GameMode mode, std::vector<int> data, std::function<void()>&& onRetry,
                                              std::function<void()>&& onNext, std::function<void()>&& onMenu) {
    GameResultPopup* popup = create();
    if (!popup) return nullptr;
    popup->mode = mode;
    popup->data = std::move(data);
    popup->retryCallback = std::move(onRetry);
    popup->nextCallback = std::move(onNext);
    popup->menuCallback = std::move(onMenu);
    return popup;
}

void GameResultPopup::onEnter() {
    engine::Layer::onEnter();
    PopupPlaceholder::AnswerOnEnter(this, answerQueued, [this] { return &menuCallback; });
}
