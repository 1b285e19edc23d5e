#pragma once
// How a scene replacement looks: at once, or a fade through a colour.

#include "engine/base/types.h"

namespace engine {

struct Transition {
    enum class Kind { None, Fade };

    Kind kind = Kind::None;
    float duration = 0.f;
    Color3B color = Color3B::BLACK;

    static Transition none() { return {}; }
    static Transition fade(float seconds, Color3B color = Color3B::BLACK) { return {Kind::Fade, seconds, color}; }
};

}  // namespace engine
