#pragma once
// The box that sells one item bundle during the play.
// Placeholder until the front end draws it: one action step after it is shown
// it reports the gold as short, having sold nothing (see PopupPlaceholder.h).

#include <functional>

#include "engine/scene/layer.h"

class ShopBuyItemPopup : public engine::Layer {
public:
    static ShopBuyItemPopup* create();
    // bundle: 0..5; shopAllowed lets the player reach the shop from the box.
    static ShopBuyItemPopup* CreateLayer(int bundle, bool shopAllowed, std::function<void()>&& onNoGold,
                                         std::function<void()>&& onClose);

    int GetBundle() const { return bundle; }
    bool IsShopAllowed() const { return shopAllowed; }

    void onEnter() override;

private:
    std::function<void()> noGoldCallback;
    std::function<void()> closeCallback;
    int bundle = 0;
    bool shopAllowed = false;
    bool answerQueued = false;
};
