/*
 * Shows an amount of gold won and an OK button that ends the popup. The nodes are built in init,
 * before the amount is known, so the label starts empty; CreateLayer then stores the amount and
 * the callback and has OnRefresh write the text. OnRefresh needs the label to exist already.
 */
#include "frontend/RewardPopup.h"

#include <string>
#include <utility>

#include "engine/nodes/label.h"
#include "engine/nodes/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/nine_slice_sprite.h"
#include "frontend/PopupUtil.h"

RewardPopup* RewardPopup::create() { return engine::createRef<RewardPopup>(); }

RewardPopup* RewardPopup::CreateLayer(int gold, std::function<void()>&& onOk) {
    RewardPopup* popup = create();
    if (!popup) return nullptr;
    PopupUtil::Prepare(popup);
    popup->gold = gold;
    popup->okCallback = std::move(onOk);
    popup->OnRefresh();
    return popup;
}

bool RewardPopup::init() {
    if (!engine::Layer::init()) return false;
    OnSetNodes();
    return true;
}

void RewardPopup::OnSetNodes() {
    root = PopupUtil::AddRoot(this, PopupUtil::kDimOpacity);
    engine::NineSliceSprite* panel = PopupUtil::AddPanel(root, 591);

    PopupUtil::AddSprite(panel, "text_reward.webp", {336, 314}, 1);
    goldIcon = PopupUtil::AddSprite(panel, "gold_minigame.webp", {251, 223}, 1);
    goldIcon->setScale(0.66f);
    goldLabel = engine::Label::createSystem("", "", 40);
    // Anchored at its left edge, so a longer amount grows to the right and never over the icon.
    goldLabel->setAnchorPoint({0.f, 0.5f});
    goldLabel->setPosition(336, 223);
    panel->addChild(goldLabel, 1);
    okButton = PopupUtil::MakeButton("everyday_ok.webp", [this] { OnClick_Ok(nullptr); });
    okButton->setPosition(336, 100);
    panel->addChild(okButton, 1);
}

void RewardPopup::OnRefresh() { goldLabel->setString("x " + std::to_string(gold)); }

// Close takes the popup's own flag and callback by reference, so repeated clicks run the callback
// once.
void RewardPopup::OnClick_Ok(engine::Ref*) { PopupUtil::Close(this, closed, okCallback); }
