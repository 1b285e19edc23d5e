#pragma once
// A full-screen layer: ignores its anchor, draws nothing, takes no touches.
// With the keyboard enabled its key handlers get the key events.

#include "engine/base/ref_ptr.h"
#include "engine/scene/event.h"
#include "engine/scene/event_listener.h"
#include "engine/scene/key_code.h"
#include "engine/scene/node.h"

namespace engine {

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

    // true binds a keyboard listener to the key handlers; false removes it.
    void setKeyboardEnabled(bool enabled);
    bool isKeyboardEnabled() const;
    virtual void onKeyPressed(KeyCode code, Event* event);
    virtual void onKeyReleased(KeyCode code, Event* event);

private:
    WeakRef<KeyboardListener> _keyboard;  // owned by the dispatcher while registered
};

}  // namespace engine
