/*
 * Builds a one-bundle purchase box and turns its clicks into one of two endings. CreateLayer
 * stores the bundle, the shop flag and the callbacks, then OnRefresh fills the nodes that init has
 * already built from the purse and the bundle's pack. A buy click closes the box through the close
 * callback when the purchase went through and through the no-gold callback when it did not. The
 * gold button instead opens the shop on top, with the box's listeners paused until the shop
 * closes.
 */
#include "frontend/ShopBuyItemPopup.h"

#include <string>
#include <utility>

#include "core/AudioManager.h"
#include "core/MainManager.h"
#include "core/MetaInfo.h"
#include "core/MyUtil.h"
#include "core/TextManager.h"
#include "engine/base/ref_ptr.h"
#include "engine/nodes/label.h"
#include "engine/nodes/sprite.h"
#include "engine/scene/director.h"
#include "engine/ui/button.h"
#include "engine/ui/nine_slice_sprite.h"
#include "frontend/PopupUtil.h"
#include "frontend/ShopPopup.h"

namespace {

// Applied to the price shown and to the check that enables the buy button, so the two must keep
// using the same factor: a pack priced 100 is offered at 150.
constexpr float kInGameFactor = 1.5f;
const char* const kItemFrames[3] = {"item_bullet.webp", "item_auto.webp", "item_missile.webp"};

engine::EventDispatcher& Dispatcher() { return engine::Director::instance().dispatcher(); }

}  // namespace

ShopBuyItemPopup* ShopBuyItemPopup::create() { return engine::createRef<ShopBuyItemPopup>(); }

ShopBuyItemPopup* ShopBuyItemPopup::CreateLayer(int bundle, bool shopAllowed, std::function<void()>&& onNoGold,
                                                std::function<void()>&& onClose) {
    ShopBuyItemPopup* box = create();
    if (!box) return nullptr;
    PopupUtil::Prepare(box);
    // A bundle that fails the range check becomes 0, because OnRefresh indexes itemPackList with
    // it.
    box->bundle = MyUtil::ContainInt(bundle, 0, ShopPopup::kBundles - 1) ? bundle : 0;
    box->shopAllowed = shopAllowed;
    box->noGoldCallback = std::move(onNoGold);
    box->closeCallback = std::move(onClose);
    // Must come last: the labels are created empty, and OnRefresh reads the bundle and shopAllowed
    // set above.
    box->OnRefresh();
    return box;
}

bool ShopBuyItemPopup::init() {
    if (!engine::Layer::init()) return false;
    OnSetNodes();
    return true;
}

void ShopBuyItemPopup::OnSetNodes() {
    root = PopupUtil::AddRoot(this, PopupUtil::kDimOpacity);
    engine::NineSliceSprite* board = PopupUtil::AddPanel(root, 380);

    description = engine::Label::createSystem("", "", 28, {600, 200}, engine::HAlign::Center, engine::VAlign::Center);
    description->setPosition(340, 206);
    board->addChild(description);
    engine::Button* close = PopupUtil::MakeButton("close.webp", [this] { OnClick_Cancle(nullptr); });
    close->setPosition(644, 404);
    board->addChild(close);

    goldSprite = PopupUtil::AddSprite(board, "gold_shop2.webp", {116, 464}, 1);
    const engine::Size goldSize = goldSprite->getContentSize();
    goldShopButton = PopupUtil::MakeButton("gold_shop.webp", [this] { OnClick_Shop(nullptr); });
    // The button is a child of the gold sprite, so half the sprite's size centres it there.
    goldShopButton->setPosition(goldSize.width / 2, goldSize.height / 2);
    goldSprite->addChild(goldShopButton, 5);
    goldLabel = engine::Label::createSystem("", "", 25);
    goldLabel->setAnchorPoint({1, 0.5f});
    goldLabel->setPosition(195, 35);
    goldSprite->addChild(goldLabel, 10);

    itemNode = engine::Node::create();
    board->addChild(itemNode);
    itemIcon = engine::Sprite::create();
    itemIcon->setContentSize({128, 128});
    itemIcon->setPosition(340, 305);
    itemNode->addChild(itemIcon);
    PopupUtil::AddSprite(itemIcon, "item_num.webp", {108, 18}, 10);
    countLabel = engine::Label::createSystem("", "", 20);
    countLabel->setPosition(108, 18);
    itemIcon->addChild(countLabel, 20);

    buyButton = PopupUtil::MakeButton("button_continue_cost.webp", [this] { OnClick_Buy(nullptr); });
    buyButton->setPosition(337, 80);
    itemNode->addChild(buyButton);
    PopupUtil::AddSprite(buyButton, "gold.webp", {100, 50});
    priceLabel = engine::Label::createTTF("10", "fonts/arial.ttf", 30);
    priceLabel->setAnchorPoint({0.5f, 0.5f});
    priceLabel->setPosition(220, 50);
    buyButton->addChild(priceLabel);
}

void ShopBuyItemPopup::OnRefresh() {
    const int gold = MainManager::GetInstance()->GetGold();
    const std::pair<std::vector<int>, int>& pack = MetaInfo::GetInstance()->itemPackList[bundle];
    const int price = pack.second;
    if (shopAllowed) {
        buyButton->setEnabled(true);
        goldShopButton->setVisible(true);
    } else {
        // With no way to get more gold from here, the buy button itself shows whether the purse is
        // enough: for a price of 100, 149 gold disables it and 150 enables it.
        goldShopButton->setVisible(false);
        // Compared as floats, as the purchase's own check is not: the two may part for huge purses.
        buyButton->setEnabled(!(static_cast<float>(gold) < static_cast<float>(price) * kInGameFactor));
    }
    goldLabel->setString(std::to_string(gold));

    // Finds the first item kind with a non-zero count, treating missing entries as zero and
    // stopping at the last kind, 2. Counts {0, 5, 0} give kind 1 and count 5; an empty list gives
    // kind 2 and count 0. The kind also picks the icon frame and the description text.
    int kind = 0;
    while (kind < 2 && (kind >= static_cast<int>(pack.first.size()) || pack.first[kind] == 0)) ++kind;
    const int count = kind < static_cast<int>(pack.first.size()) ? pack.first[kind] : 0;
    itemIcon->setFrame(kItemFrames[kind]);
    // Set again after the frame change so that each kind fills the same 128 by 128 box, in which
    // the count badge is placed at (108, 18).
    itemIcon->setContentSize({128, 128});
    countLabel->setString(std::to_string(count));
    priceLabel->setString(std::to_string(static_cast<int>(static_cast<float>(price) * kInGameFactor)));
    description->setString(TextManager::GetInstance()->GetText(kind));
}

void ShopBuyItemPopup::OnClick_Buy(engine::Ref*) {
    // The purchase runs before Close, so without this check a click arriving after the box has
    // closed would buy once more.
    if (closed) return;
    AudioManager::GetInstance()->playEffect(PopupUtil::kClickSound);
    const bool bought = MainManager::GetInstance()->BuyItem(bundle, true);
    // The click sound has already been played above, so Close is told not to treat this as a
    // click.
    PopupUtil::Close(this, closed, bought ? closeCallback : noGoldCallback, false);
}

void ShopBuyItemPopup::OnClick_Cancle(engine::Ref*) { PopupUtil::Close(this, closed, closeCallback); }

void ShopBuyItemPopup::OnClick_Shop(engine::Ref*) {
    AudioManager::GetInstance()->playEffect(PopupUtil::kClickSound);
    // Paused before the shop exists and is added as a child, so the pause reaches the box's own
    // listeners and not the shop's.
    Dispatcher().pauseListeners(this, true);
    // The shop's callback may outlive the box; the weak reference then yields null and the
    // callback does nothing.
    engine::WeakRef<ShopBuyItemPopup> self(this);
    ShopPopup* shop = ShopPopup::CreateLayer(true, [self] {
        if (ShopBuyItemPopup* box = self.get()) {
            Dispatcher().resumeListeners(box, true);
            // Gold may have changed while the shop was open, which affects the purse label and,
            // without shop access, the buy button.
            box->OnRefresh();
        }
    });
    if (shop) addChild(shop);
}

void ShopBuyItemPopup::onKeyReleased(engine::KeyCode code, engine::Event*) {
    PopupUtil::DeferBackKey(this, code, [this] { OnClick_Cancle(nullptr); });
}
