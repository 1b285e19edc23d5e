#pragma once
// How much gold the host's reward brought.
// Placeholder until the main-menu notices are drawn: it closes by itself,
// with OK, one action step after it is shown (see PopupPlaceholder.h).

#include <functional>

#include "engine/scene/layer.h"

class RewardPopup : public engine::Layer {
public:
    static RewardPopup* create();
    static RewardPopup* CreateLayer(int gold, std::function<void()>&& onOk);

    int GetGold() const { return gold; }
    void onEnter() override;

private:
    std::function<void()> okCallback;
    int gold = 0;  // the gold the reward paid
    bool answerQueued = false;
};
