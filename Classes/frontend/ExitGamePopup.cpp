#include "frontend/ExitGamePopup.h"

#include <utility>

#include "frontend/PopupPlaceholder.h"

ExitGamePopup* ExitGamePopup::create() { return engine::createRef<ExitGamePopup>(); }

ExitGamePopup* ExitGamePopup::CreateLayer(std::function<void()>&& onYes, std::function<void()>&& onNo,
                                          std::function<void()>&& onMoreGames) {
    ExitGamePopup* popup = create();
    if (!popup) return nullptr;
    popup->yesCallback = std::move(onYes);
    popup->noCallback = std::move(onNo);
    popup->moreGamesCallback = std::move(onMoreGames);
    return popup;
}

void ExitGamePopup::onEnter() {
    engine::Layer::onEnter();
    PopupPlaceholder::AnswerOnEnter(this, answerQueued, [this] { return &noCallback; });
}
