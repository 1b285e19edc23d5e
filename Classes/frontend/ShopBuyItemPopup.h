#pragma once
// The buy box of the play's pay-item menu: one bundle at 1.5 times its shop
// price. Where the shop may be reached (every mode but the versus match) the
// buy button always answers and a short purse runs the no-gold callback;
// in a versus match the shop button is hidden and the buy button answers
// only while the gold covers the price.

#include <functional>

#include "engine/scene/layer.h"

namespace engine {
class Button;
class Label;
class Node;
class Ref;
class Sprite;
}  // namespace engine

class ShopBuyItemPopup : public engine::Layer {
public:
    static ShopBuyItemPopup* create();
    // bundle: 0..5; shopAllowed lets the player reach the shop from the box.
    static ShopBuyItemPopup* CreateLayer(int bundle, bool shopAllowed, std::function<void()>&& onNoGold,
                                         std::function<void()>&& onClose);
    bool init() override;
    void onKeyReleased(engine::KeyCode code, engine::Event* event) override;

    void OnSetNodes();
    void OnRefresh();
    void OnClick_Buy(engine::Ref* sender);
    void OnClick_Cancle(engine::Ref* sender);
    void OnClick_Shop(engine::Ref* sender);

    int GetBundle() const { return bundle; }
    bool IsShopAllowed() const { return shopAllowed; }
    engine::Sprite* ItemIcon() const { return itemIcon; }
    engine::Label* CountLabel() const { return countLabel; }
    engine::Button* BuyButton() const { return buyButton; }
    engine::Button* ShopButton() const { return goldShopButton; }
    engine::Label* PriceLabel() const { return priceLabel; }
    engine::Label* Description() const { return description; }
    engine::Label* GoldLabel() const { return goldLabel; }

private:
    std::function<void()> noGoldCallback;
    std::function<void()> closeCallback;
    int bundle = 0;
    bool shopAllowed = false;
    engine::Node* root = nullptr;
    engine::Node* itemNode = nullptr;
    engine::Sprite* itemIcon = nullptr;
    engine::Label* countLabel = nullptr;
    engine::Button* buyButton = nullptr;
    engine::Button* goldShopButton = nullptr;
    engine::Label* priceLabel = nullptr;
    engine::Label* description = nullptr;
    engine::Sprite* goldSprite = nullptr;
    engine::Label* goldLabel = nullptr;
    bool closed = false;
};
