#pragma once
// How much gold the host's reward brought ("x " and the amount beside the
// gold icon). OK is the only way out: the back key does nothing.

#include <functional>

#include "engine/scene/layer.h"

namespace engine {
class Button;
class Label;
class Node;
class Ref;
class Sprite;
}  // namespace engine

class RewardPopup : public engine::Layer {
public:
    static RewardPopup* create();
    static RewardPopup* CreateLayer(int gold, std::function<void()>&& onOk);
    bool init() override;

    void OnSetNodes();
    void OnRefresh();
    void OnClick_Ok(engine::Ref* sender);

    int GetGold() const { return gold; }
    engine::Sprite* GoldIcon() const { return goldIcon; }
    engine::Label* GoldLabel() const { return goldLabel; }
    engine::Button* OkButton() const { return okButton; }

private:
    std::function<void()> okCallback;
    int gold = 0;  // the gold the reward paid
    engine::Node* root = nullptr;
    engine::Sprite* goldIcon = nullptr;
    engine::Label* goldLabel = nullptr;
    engine::Button* okButton = nullptr;
    bool closed = false;
};
