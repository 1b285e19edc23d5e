// The desktop's keys as the engine's key codes: the two Ctrl and Shift keys
// apart, the keypad's digits apart from the top row's, Backspace apart from
// the back key.

#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

#include "engine/desktop/sdl_input.h"

namespace {

using engine::KeyCode;

TEST(DesktopKeys, EveryKeyTheGameAndTheEditorUseHasItsOwnCode) {
    struct Case {
        SDL_Keycode key;
        KeyCode code;
    };
    const Case cases[] = {
        // clang-format off
        {SDLK_ESCAPE, KeyCode::BACK},        {SDLK_AC_BACK, KeyCode::BACK},
        {SDLK_BACKSPACE, KeyCode::BACKSPACE}, {SDLK_LCTRL, KeyCode::LEFT_CTRL},
        {SDLK_RCTRL, KeyCode::RIGHT_CTRL},   {SDLK_LSHIFT, KeyCode::LEFT_SHIFT},
        {SDLK_RSHIFT, KeyCode::RIGHT_SHIFT}, {SDLK_TAB, KeyCode::TAB},
        {SDLK_RETURN, KeyCode::ENTER},       {SDLK_KP_ENTER, KeyCode::ENTER},
        {SDLK_a, KeyCode::A},                {SDLK_q, KeyCode::Q},
        {SDLK_z, KeyCode::Z},                {SDLK_0, KeyCode::DIGIT_0},
        {SDLK_1, KeyCode::DIGIT_1},          {SDLK_5, KeyCode::DIGIT_5},
        {SDLK_9, KeyCode::DIGIT_9},          {SDLK_KP_0, KeyCode::KP_0},
        {SDLK_KP_1, KeyCode::KP_1},          {SDLK_KP_5, KeyCode::KP_5},
        {SDLK_KP_9, KeyCode::KP_9},          {SDLK_LEFT, KeyCode::LEFT_ARROW},
        {SDLK_RIGHT, KeyCode::RIGHT_ARROW},  {SDLK_UP, KeyCode::UP_ARROW},
        {SDLK_DOWN, KeyCode::DOWN_ARROW},    {SDLK_PAGEUP, KeyCode::PAGE_UP},
        {SDLK_PAGEDOWN, KeyCode::PAGE_DOWN}, {SDLK_SPACE, KeyCode::SPACE},
        {SDLK_F1, KeyCode::NONE},            {SDLK_LALT, KeyCode::NONE},
        // clang-format on
    };
    for (const Case& c : cases) EXPECT_EQ(engine::keyCodeOf(c.key), c.code) << "SDL key " << c.key;
}

}  // namespace
