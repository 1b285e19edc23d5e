#pragma once
// The shop: a cash tab with the six gold packs, bought with real money
// through the host's in-app purchase, and an item tab with the six item
// bundles, bought with gold. Opened from the main menu and the result board
// with both tabs, from play with the cash tab alone. Nothing is credited
// here: the host's purchase report (message 'z') credits the gold, and the
// shop then shows it.

#include <functional>

#include "engine/scene/layer.h"

namespace engine {
class Button;
class Label;
class Node;
class RadioButton;
class RadioGroup;
class Ref;
}  // namespace engine

class ShopPopup : public engine::Layer {
public:
    static constexpr int kPacks = 6;
    static constexpr int kBundles = 6;
    // The question asked when the gold is short.
    static constexpr int kNoGoldText = 4;

    ShopPopup();
    ~ShopPopup() override;
    static ShopPopup* create();
    // fromGame hides the item tab.
    static ShopPopup* CreateLayer(bool fromGame, std::function<void()>&& onClose);
    bool init() override;
    void onKeyReleased(engine::KeyCode code, engine::Event* event) override;

    void OnSetNodes();
    void OnRefresh();
    // 'z' (a purchase completed) refreshes; other messages are ignored.
    void OnReceiveMessage(signed char* message);
    void OnChangeRadioButton(engine::RadioButton* tab, int index);
    void OnClick_Gold(engine::Ref* sender, int pack);
    void OnClick_Item(engine::Ref* sender, int bundle);
    void OnClick_Close(engine::Ref* sender);

    bool IsFromGame() const { return fromGame; }
    engine::RadioGroup* Tabs() const { return tabGroup; }
    engine::RadioButton* CashTab() const { return cashTab; }
    engine::RadioButton* ItemTab() const { return itemTab; }
    engine::Label* GoldLabel() const { return goldLabel; }
    engine::Label* PackPrice(int pack) const { return packPriceLabels[pack]; }
    engine::Label* BundlePrice(int bundle) const { return bundlePriceLabels[bundle]; }
    engine::Node* CashPage() const { return cashPage; }
    engine::Node* ItemPage() const { return itemPage; }

private:
    bool fromGame = false;
    std::function<void()> closeCallback;
    engine::Node* root = nullptr;
    engine::RadioGroup* tabGroup = nullptr;
    engine::RadioButton* cashTab = nullptr;
    engine::RadioButton* itemTab = nullptr;
    engine::Label* goldLabel = nullptr;
    engine::Label* packPriceLabels[kPacks] = {};
    engine::Label* bundlePriceLabels[kBundles] = {};
    engine::Node* cashPage = nullptr;
    engine::Node* itemPage = nullptr;
    bool closed = false;
};
