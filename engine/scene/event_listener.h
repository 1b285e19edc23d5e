#pragma once
// Listeners, bound to a node with EventDispatcher::addListener. A listener
// takes part while it is registered, enabled and not paused, and its node runs.

#include <cstdint>
#include <functional>

#include "engine/base/ref.h"
#include "engine/scene/event.h"
#include "engine/scene/key_code.h"

namespace engine {

class EventListener : public Ref {
public:
    enum class Kind { Touch, Keyboard };

    Kind kind() const { return _kind; }
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    bool isRegistered() const { return _node != nullptr; }
    // The node it is bound to while registered.
    Node* node() const { return _node; }

protected:
    explicit EventListener(Kind kind) : _kind(kind) {}

private:
    friend class EventDispatcher;
    Kind _kind;
    bool _enabled = true;
    Node* _node = nullptr;
    uint64_t _registration = 0;  // renewed by every addListener
};

// Began returns true to claim the touch; the claimers then get moved, ended
// and cancelled. A swallowing claimer stops the touch from going further.
class TouchListener : public EventListener {
public:
    static TouchListener* create();
    TouchListener() : EventListener(Kind::Touch) {}
    bool init() { return true; }

    void setSwallow(bool swallow) { _swallow = swallow; }
    bool isSwallow() const { return _swallow; }

    std::function<bool(Touch*, Event*)> began;
    std::function<void(Touch*, Event*)> moved;
    std::function<void(Touch*, Event*)> ended;
    std::function<void(Touch*, Event*)> cancelled;

private:
    bool _swallow = false;
};

class KeyboardListener : public EventListener {
public:
    static KeyboardListener* create();
    KeyboardListener() : EventListener(Kind::Keyboard) {}
    bool init() { return true; }

    std::function<void(KeyCode, Event*)> pressed;
    std::function<void(KeyCode, Event*)> released;
};

}  // namespace engine
