/*
 * Supplies what the header only declares: the square-root length, kept out of line so that the
 * header does not pull in cmath, and the shared constants, each defined once here after its class
 * is complete.
 */
#include "engine/base/types.h"

#include <cmath>

namespace engine {

float Vec2::length() const { return std::sqrt(x * x + y * y); }

const Vec2 Vec2::ZERO{0.f, 0.f};
const Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
const Size Size::ZERO{0.f, 0.f};
const Rect Rect::ZERO{0.f, 0.f, 0.f, 0.f};

const Color3B Color3B::WHITE{255, 255, 255};
const Color3B Color3B::BLACK{0, 0, 0};
const Color3B Color3B::GRAY{166, 166, 166};
const Color3B Color3B::RED{255, 0, 0};
const Color3B Color3B::GREEN{0, 255, 0};
const Color3B Color3B::BLUE{0, 0, 255};
const Color3B Color3B::YELLOW{255, 255, 0};
const Color4B Color4B::WHITE{255, 255, 255, 255};
const Color4B Color4B::BLACK{0, 0, 0, 255};
const Color4F Color4F::WHITE{1.f, 1.f, 1.f, 1.f};
const Color4F Color4F::BLACK{0.f, 0.f, 0.f, 1.f};

}  // namespace engine
