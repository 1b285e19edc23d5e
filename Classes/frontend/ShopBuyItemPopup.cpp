#include "frontend/ShopBuyItemPopup.h"

#include <utility>

#include "frontend/PopupPlaceholder.h"

ShopBuyItemPopup* ShopBuyItemPopup::create() { return engine::createRef<ShopBuyItemPopup>(); }

ShopBuyItemPopup* ShopBuyItemPopup::CreateLayer(int bundle, bool shopAllowed, std::function<void()>&& onNoGold,
                                                std::function<void()>&& onClose) {
    ShopBuyItemPopup* popup = create();
    if (!popup) return nullptr;
    popup->bundle = bundle;
    popup->shopAllowed = shopAllowed;
    popup->noGoldCallback = std::move(onNoGold);
    popup->closeCallback = std::move(onClose);
    return popup;
}

void ShopBuyItemPopup::onEnter() {
    engine::Layer::onEnter();
    PopupPlaceholder::AnswerOnEnter(this, answerQueued, [this] { return &noGoldCallback; });
}
