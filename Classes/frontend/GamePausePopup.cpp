#include "frontend/GamePausePopup.h"

#include <utility>

#include "frontend/PopupPlaceholder.h"

GamePausePopup* GamePausePopup::create() { return engine::createRef<GamePausePopup>(); }

GamePausePopup* GamePausePopup::CreateLayer(bool, std::function<void()>&& onExit, std::function<void()>&& onRetry,
                                            std::function<void()>&& onContinue) {
    GamePausePopup* popup = create();
    if (!popup) return nullptr;
    popup->exitCallback = std::move(onExit);
    popup->retryCallback = std::move(onRetry);
    popup->continueCallback = std::move(onContinue);
    return popup;
}

void GamePausePopup::onEnter() {
    engine::Layer::onEnter();
    PopupPlaceholder::AnswerOnEnter(this, answerQueued, [this] { return &exitCallback; });
}
