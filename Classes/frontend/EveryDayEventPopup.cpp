#include "frontend/EveryDayEventPopup.h"

#include <utility>

#include "frontend/PopupPlaceholder.h"

EveryDayEventPopup* EveryDayEventPopup::create() { return engine::createRef<EveryDayEventPopup>(); }

EveryDayEventPopup* EveryDayEventPopup::CreateLayer(int dayIndex, std::function<void()>&& onOk) {
    EveryDayEventPopup* popup = create();
    if (!popup) return nullptr;
    popup->dayIndex = dayIndex;
    popup->okCallback = std::move(onOk);
    return popup;
}

void EveryDayEventPopup::onEnter() {
    engine::Layer::onEnter();
    PopupPlaceholder::AnswerOnEnter(this, answerQueued, [this] { return &okCallback; });
}
