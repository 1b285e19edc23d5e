#pragma once
// Building blocks for nodes' draw code: premultiplied vertex colours, where
// a sprite frame's pixels lie in node space and in its texture, and quads
// emitted through a world transform.

#include <algorithm>
#include <cstdint>

#include "engine/base/affine.h"
#include "engine/base/types.h"
#include "engine/render/blend.h"
#include "engine/render/render_queue.h"

namespace engine {

class SpriteFrame;
class Texture;

// A tint and an opacity as a vertex colour: (r·a, g·a, b·a, a).
inline Color4B premultiplied(const Color3B& color, uint8_t opacity) {
    if (opacity == 255) return {color.r, color.g, color.b, 255};
    const auto scale = [opacity](uint8_t c) {
        return static_cast<uint8_t>((static_cast<unsigned>(c) * opacity + 127u) / 255u);
    };
    return {scale(color.r), scale(color.g), scale(color.b), opacity};
}
// A channel of 0..1 as 0..255, rounded; below 0 (and NaN) is 0, from 1 on 255.
inline unsigned unitByte(float f) {
    if (!(f > 0.f)) return 0;
    if (f >= 1.f) return 255;
    return static_cast<unsigned>(f * 255.f + 0.5f);
}
// Channels of 0..255 whose alpha is taken times an opacity, premultiplied.
inline Color4B premultipliedBytes(unsigned r, unsigned g, unsigned b, unsigned a, uint8_t opacity) {
    const auto scale = [](unsigned c, unsigned by) { return static_cast<uint8_t>((c * by + 127u) / 255u); };
    const uint8_t alpha = opacity == 255 ? static_cast<uint8_t>(a) : scale(a, opacity);  // (a·255 + 127) / 255 = a
    return {scale(r, alpha), scale(g, alpha), scale(b, alpha), alpha};
}
// A colour with its own alpha, times an opacity.
inline Color4B premultiplied(const Color4F& color, uint8_t opacity) {
    return premultipliedBytes(unitByte(color.r), unitByte(color.g), unitByte(color.b), unitByte(color.a), opacity);
}
// The product of two colours, channel by channel (x·y/255).
Color3B modulate(const Color3B& x, const Color3B& y);

// Four corners in node space with their texture coordinates, in the order
// bottom-left, bottom-right, top-left, top-right.
struct ImageQuad {
    Vec2 position[4];
    Vec2 uv[4];
};

// Where a frame shows in a node of the given content size: its trimmed
// rectangle placed by its offset inside the original size, the whole
// stretched to the content size; a rotated frame (stored turned 90 degrees
// clockwise, its rectangle giving the upright size) is turned back. flipX
// mirrors the image inside the content size.
ImageQuad frameQuad(const SpriteFrame& frame, const Size& contentSize, bool flipX = false);

// An upright texture rectangle (texture pixels, rows from the top) shown
// over a node-space rectangle.
ImageQuad rectQuad(const Rect& position, const Rect& texels);

// A point of the quad by its fractions (0..1 from the bottom-left corner),
// with its texture coordinate.
void quadPoint(const ImageQuad& quad, float s, float t, Vec2& position, Vec2& uv);

// The box around four points.
inline WorldBox boxOf(const Vec2 (&p)[4]) {
    return {std::min(std::min(p[0].x, p[1].x), std::min(p[2].x, p[3].x)),
            std::min(std::min(p[0].y, p[1].y), std::min(p[2].y, p[3].y)),
            std::max(std::max(p[0].x, p[1].x), std::max(p[2].x, p[3].x)),
            std::max(std::max(p[0].y, p[1].y), std::max(p[2].y, p[3].y))};
}

// The quad through the transform, one colour for all corners.
inline WorldQuad worldQuad(const Affine& transform, const ImageQuad& quad, Color4B color) {
    Vec2 p[4];
    for (int i = 0; i < 4; ++i) p[i] = transform.apply(quad.position[i]);
    WorldQuad out;
    for (int i = 0; i < 4; ++i) out.corners[i] = {p[i].x, p[i].y, quad.uv[i].x, quad.uv[i].y, color};
    out.box = boxOf(p);
    return out;
}

// Queues the quad through the transform, one colour for all corners.
inline void emitQuad(RenderQueue& queue, const Texture* texture, Blend blend, const Affine& transform,
                     const ImageQuad& quad, Color4B color) {
    Vec2 p[4];
    for (int i = 0; i < 4; ++i) p[i] = transform.apply(quad.position[i]);
    Vertex* v = queue.addQuad(texture, blend, boxOf(p));
    for (int i = 0; i < 4; ++i) v[i] = {p[i].x, p[i].y, quad.uv[i].x, quad.uv[i].y, color};
}

// Queues rectQuad(at, texels) through the transform, with fewer steps.
inline void emitTexelRect(RenderQueue& queue, const Texture* texture, Blend blend, const Affine& t, const Rect& at,
                          const Rect& texels, Color4B color) {
    // Each corner is (a·x + c·y) + tx, (b·x + d·y) + ty, as Affine::apply
    // computes it, from the products of the two edges of each axis.
    const float x0 = at.minX(), x1 = at.maxX(), y0 = at.minY(), y1 = at.maxY();
    const float ax0 = t.a * x0, ax1 = t.a * x1, bx0 = t.b * x0, bx1 = t.b * x1;
    const float cy0 = t.c * y0, cy1 = t.c * y1, dy0 = t.d * y0, dy1 = t.d * y1;
    const Vec2 p[4] = {{ax0 + cy0 + t.tx, bx0 + dy0 + t.ty},
                       {ax1 + cy0 + t.tx, bx1 + dy0 + t.ty},
                       {ax0 + cy1 + t.tx, bx0 + dy1 + t.ty},
                       {ax1 + cy1 + t.tx, bx1 + dy1 + t.ty}};
    const float u0 = texels.minX(), u1 = texels.maxX(), v0 = texels.maxY(), v1 = texels.minY();
    Vertex* v = queue.addQuad(texture, blend, boxOf(p));
    v[0] = {p[0].x, p[0].y, u0, v0, color};
    v[1] = {p[1].x, p[1].y, u1, v0, color};
    v[2] = {p[2].x, p[2].y, u0, v1, color};
    v[3] = {p[3].x, p[3].y, u1, v1, color};
}

// A plain rectangle (no texture) in node space.
inline void emitRect(RenderQueue& queue, const Affine& transform, const Rect& rect, Color4B color,
                     Blend blend = Blend::Normal) {
    emitTexelRect(queue, nullptr, blend, transform, rect, Rect(), color);
}

}  // namespace engine
