#pragma once
// SDL input for the engine: the mouse is the one finger (press, drag,
// release; leaving the window while pressed cancels the touch), keys arrive
// as key codes (Escape and the back key as BACK; left and right Ctrl and
// Shift apart; the keypad's digits apart from the top row's), and typed text
// goes to the focused text input.

#include <SDL2/SDL_events.h>

#include "engine/scene/key_code.h"

namespace engine {

class GLView;

// The engine's code for an SDL key; NONE for keys it has none for.
KeyCode keyCodeOf(SDL_Keycode key);

class SdlInput {
public:
    // Queues what the event means for the next input step; touches go
    // through the view (window points to design points). Returns whether
    // the event was input.
    bool handle(const SDL_Event& event, GLView* view, int windowWidth, int windowHeight);
    bool isPressed() const { return _pressed; }

private:
    bool _pressed = false;
    int _lastX = 0, _lastY = 0;
};

}  // namespace engine
