#pragma once
// Building blocks for nodes' draw code: premultiplied vertex colours, where
// a sprite frame's pixels lie in node space and in its texture, and quads
// emitted through a world transform.

#include <cstdint>

#include "engine/base/affine.h"
#include "engine/base/types.h"
#include "engine/render/blend.h"
#include "engine/render/render_queue.h"

namespace engine {

class SpriteFrame;
class Texture;

// A tint and an opacity as a vertex colour: (r·a, g·a, b·a, a).
Color4B premultiplied(const Color3B& color, uint8_t opacity);
// A colour with its own alpha, times an opacity.
Color4B premultiplied(const Color4F& color, uint8_t opacity);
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

// The quad through the transform, one colour for all corners.
void emitQuad(RenderQueue& queue, const Texture* texture, Blend blend, const Affine& transform,
              const ImageQuad& quad, Color4B color);
// A plain rectangle (no texture) in node space.
void emitRect(RenderQueue& queue, const Affine& transform, const Rect& rect, Color4B color,
              Blend blend = Blend::Normal);

}  // namespace engine
