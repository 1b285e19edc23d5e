#pragma once
// How a drawn pixel combines with what is under it. Colours are premultiplied
// by their alpha, so normal blending is (one, one minus source alpha) and
// additive blending, which adds the source weighted by its alpha, is (one, one).

#include <cstdint>

namespace engine {

enum class Blend : uint8_t { Normal, Additive };

}  // namespace engine
