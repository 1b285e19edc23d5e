#pragma once
// The shop: gold packs, and item bundles unless opened from the play.
// Placeholder until the front end draws it: it closes by itself one action
// step after it is shown, having sold nothing (see PopupPlaceholder.h).

#include <functional>

#include "engine/scene/layer.h"

class ShopPopup : public engine::Layer {
public:
    static ShopPopup* create();
    // fromGame hides the item bundles.
    static ShopPopup* CreateLayer(bool fromGame, std::function<void()>&& onClose);

    bool IsFromGame() const { return fromGame; }

    void onEnter() override;

private:
    bool fromGame = false;
    std::function<void()> closeCallback;
    bool answerQueued = false;
};
