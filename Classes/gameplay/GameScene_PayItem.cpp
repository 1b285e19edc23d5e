// The pay-item menu: its three buttons over a darkened field, opened when
// the finger leaves the screen with nothing to launch (the frame loop runs
// slow motion while it is open), and the use of an owned pay item, or the
// in-game buy box over a held play when none is owned.

#include <algorithm>
#include <functional>
#include <utility>

#include "core/MainManager.h"
#include "core/MetaInfo.h"
#include "core/NetworkManager.h"
#include "core/TextManager.h"
#include "engine/actions/actions.h"
#include "engine/nodes/body_sprite.h"
#include "engine/nodes/color_layer.h"
#include "frontend/MessagePopup.h"
#include "frontend/ShopBuyItemPopup.h"
#include "frontend/ShopPopup.h"
#include "gameplay/BodyRecord.h"
#include "gameplay/GameScene.h"
#include "gameplay/PlayerStatus.h"

namespace {

constexpr GlobalTextList kTextShopQuestion = 4;
// The buy box's place over the play; the result removes a leftover box by its tag.
constexpr int kBuyBoxZ = 1;
constexpr int kBuyBoxTag = 1;
constexpr uint8_t kDimOpacity = 127;
constexpr float kFadeTime = 0.2f;

}  // namespace

void GameScene::ShowPayItem() {
    const MetaInfo* meta = MetaInfo::GetInstance();
    // The frame loop ramps the time scale down from here.
    isPayItemShown = true;
    timeScale = 1.f;
    payItemLayer->setVisible(true);
    // The dim layer takes as long in game time as 0.2 s at the mean scale
    // of the ramp over its fade; the buttons fade in over 0.2 s.
    const float m = meta->slowMotionMinScale;
    const float R = meta->slowMotionRampTime;
    float i = 0;
    for (engine::Node* child : payItemLayer->getChildren()) {
        const float a = std::clamp(1 - i * kFadeTime * (1 - m) / R, m, 1.f);
        const float b = std::clamp(1 - (i + 1) * kFadeTime * (1 - m) / R, m, 1.f);
        // Opened again while open: the fades start over.
        child->stopAllActions();
        child->setOpacity(0);
        child->setVisible(true);
        if (child == payItemDim) child->runAction(engine::FadeTo::create(kFadeTime * (a + b) / 2, kDimOpacity));
        else child->runAction(engine::FadeIn::create(kFadeTime));
        i += 1;
    }
}

void GameScene::HidePayItem() {
    isPayItemShown = false;
    payItemLayer->setVisible(false);
    for (engine::Node* child : payItemLayer->getChildren()) {
        child->setVisible(false);
        child->stopAllActions();
    }
}

void GameScene::OnClick_Item(engine::Ref*, int index) { RunGameAction(GameAction::PayItem, index); }

void GameScene::RunPayItem(int index) {
    // Only a running play uses a pay item.
    if (playState != PlayState::Playing) return;
    // The index is checked before the record is read.
    if (index < 0 || index > static_cast<int>(PayItemKind::ForceShot)) return;

    MainManager* manager = MainManager::GetInstance();
    // None left: the offer to buy some.
    if (manager->GetItem(index) < 1) {
        OfferPayItem(index);
        return;
    }
    // A weapon that refuses (one of its kind runs) spends nothing and leaves the menu open.
    switch (static_cast<PayItemKind>(index)) {
        case PayItemKind::AutoWall:
            if (!SetAutoWall()) return;
            ReleaseMagnetBall(-1);
            if (auto* paddle = BodyRecord<PlayerStatus>(player)) {
                paddle->isGun = false;
                paddle->isAfterImage = false;
            }
            break;
        case PayItemKind::ForceShot:
            if (!SetForceShot()) return;
            break;
        case PayItemKind::SideShot:
            if (!SetSideShot()) return;
            break;
    }
    manager->UseItem(index);
    HidePayItem();
}

void GameScene::OfferPayItem(int index) {
    // The menu stays open behind the box.
    OnPause();
    NetworkManager::GetInstance()->SendHideBarAd();

    // The first bundle that holds this item.
    int bundle = 0;
    const auto& packs = MetaInfo::GetInstance()->itemPackList;
    for (size_t j = 0; j < packs.size(); ++j) {
        const std::vector<int>& counts = packs[j].first;
        if (static_cast<size_t>(index) < counts.size() && counts[static_cast<size_t>(index)] != 0) {
            bundle = static_cast<int>(j);
            break;
        }
    }

    // Closed, bought or given up: the play goes on with the new counts.
    std::function<void()> close = [this] {
        OnResume();
        if (gameMode != GameMode::Multi) NetworkManager::GetInstance()->SendShowBarAd();
        Refresh();
    };
    // Not enough gold: the shop question, and the shop on yes.
    auto noGold = [this, close] {
        PopupParent()->addChild(MessagePopup::CreateLayer(
            TextManager::GetInstance()->GetText(kTextShopQuestion), MessagePopupBtnType::YesNo,
            [this, close] { PopupParent()->addChild(ShopPopup::CreateLayer(true, std::function<void()>(close))); },
            std::function<void()>(close)));
    };
    // The buy box over the play.
    PopupParent()->addChild(
        ShopBuyItemPopup::CreateLayer(bundle, gameMode != GameMode::Multi, std::move(noGold), std::move(close)),
        kBuyBoxZ, kBuyBoxTag);
}
