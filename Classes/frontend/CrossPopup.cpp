/*
 * Builds a black backdrop and then returns the result of a check that is false, so init fails and
 * the callback handed to CreateLayer is never stored.
 */
#include "frontend/CrossPopup.h"

#include <utility>

#include "engine/nodes/color_layer.h"

CrossPopup* CrossPopup::create() { return engine::createRef<CrossPopup>(); }

CrossPopup* CrossPopup::CreateLayer(std::function<void()>&& onClose) {
    CrossPopup* popup = create();
    if (!popup) return nullptr;
    popup->closeCallback = std::move(onClose);
    return popup;
}

bool CrossPopup::init() {
    if (!engine::Layer::init()) return false;
    if (engine::ColorLayer* backdrop = engine::ColorLayer::create({0, 0, 0, 255})) addChild(backdrop);
    return checkPopUpProcess();
}
