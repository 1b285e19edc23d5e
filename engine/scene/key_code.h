#pragma once
// Key codes. Android's back key and Escape both arrive as BACK.

namespace engine {

enum class KeyCode {
    NONE = 0,
    BACK,
    ESCAPE = BACK,
    LEFT_CTRL,
    RIGHT_CTRL,
    LEFT_SHIFT,
    RIGHT_SHIFT,
    TAB,
    ENTER,
    BACKSPACE,
    SPACE,
    // clang-format off
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    // The top row of the keyboard.
    DIGIT_0, DIGIT_1, DIGIT_2, DIGIT_3, DIGIT_4, DIGIT_5, DIGIT_6, DIGIT_7, DIGIT_8, DIGIT_9,
    // The numeric keypad.
    KP_0, KP_1, KP_2, KP_3, KP_4, KP_5, KP_6, KP_7, KP_8, KP_9,
    // clang-format on
    LEFT_ARROW,
    RIGHT_ARROW,
    UP_ARROW,
    DOWN_ARROW,
    PAGE_UP,
    PAGE_DOWN,
};

}  // namespace engine
