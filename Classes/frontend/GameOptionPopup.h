#pragma once
// The options slide menu.
// Placeholder until the slide menus are built: it closes by itself one
// action step after it is shown (see PopupPlaceholder.h).

#include <functional>

#include "engine/scene/layer.h"

class GameOptionPopup : public engine::Layer {
public:
    static GameOptionPopup* create();
    static GameOptionPopup* CreateLayer(std::function<void()>&& onClose);
    void onEnter() override;

private:
    std::function<void()> closeCallback;
    bool answerQueued = false;
};
