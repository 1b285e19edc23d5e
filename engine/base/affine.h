#pragma once
// A 2D affine transform: x' = a·x + c·y + tx, y' = b·x + d·y + ty.

#include "engine/base/types.h"

namespace engine {

struct Affine {
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f, tx = 0.f, ty = 0.f;

    static constexpr Affine identity() { return {}; }

    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this ∘ o: applies o first, then this.
    constexpr Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    // The inverse; the identity for a degenerate (zero-scale) transform.
    Affine inverted() const;
    // The axis-aligned box around the transformed rectangle.
    Rect apply(const Rect& r) const;
};

}  // namespace engine
