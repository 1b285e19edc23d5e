/*
 * Shows two pages of priced buttons under two tabs and passes clicks on to the network or to the
 * purse. OnSetNodes creates every node once with empty texts; OnRefresh then writes the gold and
 * prices and shows the page of the selected tab. The tab change, both kinds of buy click and the
 * purchase message all end in OnRefresh, so displayed state is changed in that one place. The
 * object is registered for network messages from its constructor to its destructor.
 */
#include "frontend/ShopPopup.h"

#include <string>
#include <utility>

#include "core/AudioManager.h"
#include "core/MainManager.h"
#include "core/MetaInfo.h"
#include "core/NetworkManager.h"
#include "core/TextManager.h"
#include "engine/base/ref_ptr.h"
#include "engine/nodes/label.h"
#include "engine/nodes/sprite.h"
#include "engine/scene/director.h"
#include "engine/ui/button.h"
#include "engine/ui/radio_button.h"
#include "engine/ui/radio_group.h"
#include "frontend/MessagePopup.h"
#include "frontend/PopupUtil.h"

using engine::Vec2;

namespace {

constexpr const char* kBoughtSound = "snd07";

// Centres of the button rows, 152 apart going down: row 0 is at y 860 and row 5 at y 100. Both
// pages use them, since only one page is visible at a time.
Vec2 RowAt(int i) { return {346, 860 - 152 * static_cast<float>(i)}; }

engine::EventDispatcher& Dispatcher() { return engine::Director::instance().dispatcher(); }

// A tab of the shop: its background, and the same image selected and pressed.
engine::RadioButton* MakeTab(const char* stem) {
    // The digit 1 marks the unselected image and 0 the selected one, so "tab_cash" leads to
    // "tab_cash1" and "tab_cash0".
    const std::string off = PopupUtil::LanguageFrame(std::string(stem) + "1");
    const std::string on = PopupUtil::LanguageFrame(std::string(stem) + "0");
    return engine::RadioButton::create(off, on, on);
}

}  // namespace

ShopPopup::ShopPopup() {
    // The callback holds a plain pointer to this object, so the destructor has to take it out
    // again; this serves as the key for both calls.
    NetworkManager::GetInstance()->PushRefreshCallback(this, [this](signed char* m) { OnReceiveMessage(m); });
}

ShopPopup::~ShopPopup() { NetworkManager::GetInstance()->PopRefreshCallback(this); }

ShopPopup* ShopPopup::create() { return engine::createRef<ShopPopup>(); }

ShopPopup* ShopPopup::CreateLayer(bool fromGame, std::function<void()>&& onClose) {
    ShopPopup* shop = create();
    if (!shop) return nullptr;
    PopupUtil::Prepare(shop);
    shop->fromGame = fromGame;
    shop->closeCallback = std::move(onClose);
    // Waits for fromGame, which decides whether the item tab is visible.
    shop->OnRefresh();
    return shop;
}

bool ShopPopup::init() {
    if (!engine::Layer::init()) return false;
    OnSetNodes();
    return true;
}

void ShopPopup::OnSetNodes() {
    root = PopupUtil::AddRoot(this, PopupUtil::kDimOpacity);
    engine::Sprite* board = engine::Sprite::createFromFrame("shop_board.webp");
    board->setAnchorPoint({0, 0});
    board->setPosition(12, 3);
    root->addChild(board, -1);

    goldLabel = engine::Label::createTTF("", "fonts/arial.ttf", 30);
    goldLabel->setScale(0.8f, 1.f);
    goldLabel->setAnchorPoint({1, 0});
    goldLabel->setPosition(654, 1122);
    board->addChild(goldLabel, 1);

    tabGroup = engine::RadioGroup::create();
    root->addChild(tabGroup);
    cashTab = MakeTab("tab_cash");
    cashTab->setPosition(172, 1002);
    board->addChild(cashTab);
    itemTab = MakeTab("tab_item");
    itemTab->setPosition(524, 1002);
    board->addChild(itemTab);
    tabGroup->add(cashTab);  // the first one added starts selected
    tabGroup->add(itemTab);
    // Attached after the tabs are in the group, so the initial selection cannot reach OnRefresh
    // while the pages are still null.
    tabGroup->onChange([this](engine::RadioButton* tab, int index) { OnChangeRadioButton(tab, index); });

    cashPage = engine::Node::create();
    board->addChild(cashPage);
    for (int pack = 0; pack < kPacks; ++pack) {
        // The loop index is captured by value, so each button keeps its own pack number after the
        // loop ends.
        engine::Button* button = PopupUtil::MakeButton("shop_cash" + std::to_string(pack) + ".webp",
                                                       [this, pack] { OnClick_Gold(nullptr, pack); });
        button->setPosition(RowAt(pack));
        cashPage->addChild(button);
        packPriceLabels[pack] = engine::Label::createSystem("", "", 35);
        packPriceLabels[pack]->setPosition(533, 74);
        button->addChild(packPriceLabels[pack], 1);
    }

    itemPage = engine::Node::create();
    board->addChild(itemPage);
    for (int bundle = 0; bundle < kBundles; ++bundle) {
        engine::Button* button = PopupUtil::MakeButton("shop_item" + std::to_string(bundle) + ".webp",
                                                       [this, bundle] { OnClick_Item(nullptr, bundle); });
        button->setPosition(RowAt(bundle));
        itemPage->addChild(button);
        engine::Sprite* gold = PopupUtil::AddSprite(button, "gold_minigame.webp", {465, 74});
        gold->setContentSize({51, 53});
        bundlePriceLabels[bundle] = engine::Label::createSystem("", "", 35);
        bundlePriceLabels[bundle]->setAnchorPoint({0, 0.5f});
        bundlePriceLabels[bundle]->setPosition(495, 74);
        button->addChild(bundlePriceLabels[bundle], 1);
    }

    engine::Button* close = PopupUtil::MakeButton("close.webp", [this] { OnClick_Close(nullptr); });
    close->setPosition(666, 1224);
    root->addChild(close, 1);
}

void ShopPopup::OnRefresh() {
    // Index 0 is the cash tab and 1 the item tab, following the order in which they were added.
    // From play the item tab is hidden, and the initial selection leaves the cash page showing.
    const int tab = tabGroup->selectedIndex();
    cashPage->setVisible(tab == 0);
    itemPage->setVisible(tab == 1);
    itemTab->setVisible(!fromGame);
    MainManager* main = MainManager::GetInstance();
    goldLabel->setString(std::to_string(main->GetGold()));
    const MetaInfo* meta = MetaInfo::GetInstance();
    for (int bundle = 0; bundle < kBundles; ++bundle)
        bundlePriceLabels[bundle]->setString(std::to_string(meta->itemPackList[bundle].second));
    for (int pack = 0; pack < kPacks; ++pack) {
        // A price text from inappList wins; while that entry is empty, the text from goldPackList
        // stands in for it.
        const std::string& price = main->inappList[pack];
        packPriceLabels[pack]->setString(price.empty() ? meta->goldPackList[pack].second : price);
    }
}

void ShopPopup::OnReceiveMessage(signed char* message) {
    // The first byte tells the kind of message, and a null message is ignored before that byte is
    // read.
    if (message && message[0] == 'z') OnRefresh();
}

void ShopPopup::OnChangeRadioButton(engine::RadioButton*, int) {
    AudioManager::GetInstance()->playEffect(PopupUtil::kClickSound);
    OnRefresh();
}

void ShopPopup::OnClick_Gold(engine::Ref*, int pack) {
    AudioManager::GetInstance()->playEffect(PopupUtil::kClickSound);
    // Only asks for the charge. The refresh after it shows the purse as it stands now, and a later
    // 'z' message brings the next refresh.
    NetworkManager::GetInstance()->SendCharge(pack);
    OnRefresh();
}

void ShopPopup::OnClick_Item(engine::Ref*, int bundle) {
    // A refused purchase is treated as short gold and leads to the question below; a successful
    // one only plays its own sound.
    if (MainManager::GetInstance()->BuyItem(bundle, false)) {
        AudioManager::GetInstance()->playEffect(kBoughtSound);
    } else {
        AudioManager::GetInstance()->playEffect(PopupUtil::kClickSound);
        // Keeps the shop from answering under the question. Either answer must resume the
        // listeners, or the shop would stay dead to touches and keys.
        Dispatcher().pauseListeners(this, true);
        // The question hangs on the shop's parent and not on the shop, so it can still be there
        // when the shop is gone; both answers check for that.
        engine::WeakRef<ShopPopup> self(this);
        auto resume = [self] {
            if (ShopPopup* shop = self.get()) Dispatcher().resumeListeners(shop, true);
        };
        MessagePopup* question = MessagePopup::CreateLayer(
            TextManager::GetInstance()->GetText(kNoGoldText), MessagePopupBtnType::YesNo,
            [self, resume] {
                resume();
                if (ShopPopup* shop = self.get()) shop->tabGroup->select(0);  // clicks and refreshes, as a tap does
            },
            resume);
        if (question && getParent()) getParent()->addChild(question);
    }
    OnRefresh();
}

// The close button and the back key both end here and share the one closed flag.
void ShopPopup::OnClick_Close(engine::Ref*) { PopupUtil::Close(this, closed, closeCallback); }

void ShopPopup::onKeyReleased(engine::KeyCode code, engine::Event*) {
    PopupUtil::DeferBackKey(this, code, [this] { OnClick_Close(nullptr); });
}
