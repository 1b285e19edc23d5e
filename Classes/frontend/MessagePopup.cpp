#include "frontend/MessagePopup.h"

#include <utility>

#include "frontend/PopupPlaceholder.h"

MessagePopup* MessagePopup::create() { return engine::createRef<MessagePopup>(); }

MessagePopup* MessagePopup::CreateLayer(std::string text, MessagePopupBtnType type, std::function<void()>&& onYes,
                                        std::function<void()>&& onNo) {
    MessagePopup* popup = create();
    if (!popup) return nullptr;
    popup->btnType = type;
    popup->text = std::move(text);
    popup->yesCallback = std::move(onYes);
    popup->noCallback = std::move(onNo);
    return popup;
}

void MessagePopup::onEnter() {
    engine::Layer::onEnter();
    PopupPlaceholder::AnswerOnEnter(this, answerQueued, [this] { return &yesCallback; });
}
