/*
 * Inverts a 2D affine transform and finds the bounds of a transformed rectangle.
 */
#include "engine/base/affine.h"

#include <algorithm>
#include <cmath>

namespace engine {

Affine Affine::inverted() const {
    float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) return identity();
    float inv = 1.f / det;
    Affine r;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    // Undoes the translation through the inverted matrix: scale 2 with tx 10 gives a = 0.5 and tx
    // = -5, so 3 maps to 16 and back to 3.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

Rect Affine::apply(const Rect& r) const {
    // All four corners are needed, as a rotation can put any of them at an extreme.
    const Vec2 corners[4] = {apply(Vec2{r.minX(), r.minY()}), apply(Vec2{r.maxX(), r.minY()}),
                             apply(Vec2{r.minX(), r.maxY()}), apply(Vec2{r.maxX(), r.maxY()})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine
