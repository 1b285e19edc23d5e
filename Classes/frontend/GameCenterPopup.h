#pragma once
// The online-services slide menu.
// Placeholder until the slide menus are built: it closes by itself one
// action step after it is shown (see PopupPlaceholder.h).

#include <functional>

#include "engine/scene/layer.h"

class GameCenterPopup : public engine::Layer {
public:
    static GameCenterPopup* create();
    static GameCenterPopup* CreateLayer(std::function<void()>&& onClose);
    void onEnter() override;

private:
    std::function<void()> closeCallback;
    bool answerQueued = false;
};
