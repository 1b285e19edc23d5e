/*
 * Sizes a node to the visible area and, on request, routes key events to two virtual handlers. The
 * dispatcher owns the listener and the layer keeps a weak reference to it.
 */
#include "engine/scene/layer.h"

#include "engine/scene/director.h"
#include "engine/scene/event_dispatcher.h"
#include "engine/scene/event_listener.h"

namespace engine {

Layer* Layer::create() { return createRef<Layer>(); }

bool Layer::init() {
    if (!Node::init()) return false;
    setAnchorIgnored(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::instance().visibleSize());
    return true;
}

void Layer::setKeyboardEnabled(bool enabled) {
    EventDispatcher& dispatcher = Director::instance().dispatcher();
    // Asks about the registration, not just the reference, so that enabling after a cleanup binds
    // a new listener.
    if (enabled == isKeyboardEnabled()) return;
    if (!enabled) {
        KeyboardListener* listener = _keyboard.get();
        _keyboard = nullptr;
        dispatcher.removeListener(listener);
        return;
    }
    KeyboardListener* listener = KeyboardListener::create();
    if (!listener) return;
    // The lambdas capture a plain pointer; the node's cleanup and destructor remove the listener
    // bound to it.
    listener->pressed = [this](KeyCode code, Event* event) { onKeyPressed(code, event); };
    listener->released = [this](KeyCode code, Event* event) { onKeyReleased(code, event); };
    dispatcher.addListener(listener, this);
    _keyboard = listener;
}

// A cleanup drops the listener behind the layer's back.
bool Layer::isKeyboardEnabled() const {
    KeyboardListener* listener = _keyboard.get();
    return listener && listener->isRegistered();
}

void Layer::onKeyPressed(KeyCode, Event*) {}
void Layer::onKeyReleased(KeyCode, Event*) {}

}  // namespace engine
