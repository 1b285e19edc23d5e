#pragma once
// The cross popup of the main menu. It never opens: its set-up builds a
// black backdrop and then fails, because no cross popup is ever due, so
// create and CreateLayer return null and the opener shows nothing.

#include <functional>

#include "engine/scene/layer.h"

class CrossPopup : public engine::Layer {
public:
    static CrossPopup* create();
    // Always null.
    static CrossPopup* CreateLayer(std::function<void()>&& onClose);
    bool init() override;
    // Whether a cross popup is due: never.
    bool checkPopUpProcess() const { return false; }

private:
    std::function<void()> closeCallback;
};
