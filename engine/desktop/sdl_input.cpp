/*
 * Turns SDL events into queued engine input. keyCodeOf maps a key symbol to a key code, and
 * SdlInput::handle sends touches through the view, and keys and text to the director's dispatcher.
 * _pressed ties the mouse events into one touch: a press sets it, a release or a cancel clears it,
 * and motion counts only while it is set, so a Began is followed by at most one Ended or
 * Cancelled.
 */
#include "engine/desktop/sdl_input.h"

#include "engine/scene/director.h"
#include "engine/scene/gl_view.h"

namespace engine {

KeyCode keyCodeOf(SDL_Keycode key) {
    // The ranges are mapped by offset, so KeyCode must keep its letters and digits consecutive:
    // SDLK_c lies 2 past SDLK_a and becomes KeyCode::A + 2.
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::DIGIT_0) + (key - SDLK_0));
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::KP_1) + (key - SDLK_KP_1));
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return KeyCode::BACK;
        case SDLK_BACKSPACE: return KeyCode::BACKSPACE;
        // SDL numbers keypad 0 after keypad 9, so it falls outside the range above and needs its
        // own case.
        case SDLK_KP_0: return KeyCode::KP_0;
        case SDLK_LCTRL: return KeyCode::LEFT_CTRL;
        case SDLK_RCTRL: return KeyCode::RIGHT_CTRL;
        case SDLK_LSHIFT: return KeyCode::LEFT_SHIFT;
        case SDLK_RSHIFT: return KeyCode::RIGHT_SHIFT;
        case SDLK_TAB: return KeyCode::TAB;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::ENTER;
        case SDLK_SPACE: return KeyCode::SPACE;
        case SDLK_LEFT: return KeyCode::LEFT_ARROW;
        case SDLK_RIGHT: return KeyCode::RIGHT_ARROW;
        case SDLK_UP: return KeyCode::UP_ARROW;
        case SDLK_DOWN: return KeyCode::DOWN_ARROW;
        case SDLK_PAGEUP: return KeyCode::PAGE_UP;
        case SDLK_PAGEDOWN: return KeyCode::PAGE_DOWN;
        default: return KeyCode::NONE;
    }
}

bool SdlInput::handle(const SDL_Event& event, GLView* view, int windowWidth, int windowHeight) {
    auto touch = [&](TouchPhase phase, int x, int y) {
        _lastX = x;
        _lastY = y;
        if (view) view->handleTouch(phase, 0, Vec2(static_cast<float>(x), static_cast<float>(y)));
    };
    auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < windowWidth && y < windowHeight; };
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            // Another button, or a second press while one is held, counts as input but queues
            // nothing.
            if (event.button.button != SDL_BUTTON_LEFT || _pressed) return true;
            _pressed = true;
            touch(TouchPhase::Began, event.button.x, event.button.y);
            return true;
        case SDL_MOUSEMOTION:
            if (!_pressed) return true;
            if (!inside(event.motion.x, event.motion.y)) {
                _pressed = false;
                // The touch is cancelled at the last point passed on, not at the outside one. In a
                // window 450 wide, x = 449 still moves and x = 450 cancels; the later button
                // release is then ignored.
                touch(TouchPhase::Cancelled, _lastX, _lastY);
            } else {
                touch(TouchPhase::Moved, event.motion.x, event.motion.y);
            }
            return true;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT || !_pressed) return true;
            _pressed = false;
            touch(TouchPhase::Ended, event.button.x, event.button.y);
            return true;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_LEAVE && _pressed) {
                _pressed = false;
                touch(TouchPhase::Cancelled, _lastX, _lastY);
                return true;
            }
            // Other window events are left to the caller.
            return false;
        case SDL_TEXTINPUT:
            // Typed text goes to the text input with the focus, if any.
            Director::instance().dispatcher().queueText(event.text.text);
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const KeyCode code = keyCodeOf(event.key.keysym.sym);
            // Keys without a code are dropped, yet still reported as input.
            if (code != KeyCode::NONE)
                Director::instance().dispatcher().queueKey(code, event.type == SDL_KEYDOWN, event.key.repeat != 0);
            return true;
        }
        default: return false;
    }
}

}  // namespace engine
