#include "frontend/CountDownPopup.h"

#include <utility>

#include "frontend/PopupPlaceholder.h"

CountDownPopup* CountDownPopup::create() { return engine::createRef<CountDownPopup>(); }

CountDownPopup* CountDownPopup::CreateLayer(std::function<void()>&& onDone) {
    CountDownPopup* popup = create();
    if (!popup) return nullptr;
    popup->doneCallback = std::move(onDone);
    return popup;
}

void CountDownPopup::onEnter() {
    engine::Layer::onEnter();
    PopupPlaceholder::AnswerOnEnter(this, answerQueued, [this] { return &doneCallback; });
}
