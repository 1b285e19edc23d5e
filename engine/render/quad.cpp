/*
 * Computes the corners and texture coordinates of image quads, without drawing anything. Node
 * space has y going up and texture rows go down, so bottom corners take the larger v in upright
 * images.
 */
#include "engine/render/quad.h"

#include <utility>

#include "engine/nodes/sprite_frame.h"

namespace engine {

// Division rounds down: 128 by 128 gives 64, while 255 leaves the other channel unchanged.
Color3B modulate(const Color3B& x, const Color3B& y) {
    return {static_cast<uint8_t>(x.r * y.r / 255), static_cast<uint8_t>(x.g * y.g / 255),
            static_cast<uint8_t>(x.b * y.b / 255)};
}

// For example, a 40×20 trimmed image with offset (10, -5) in an original of 100×80, shown at
// 200×80, has scales 2 and 1: its corner is ((30 + 10)·2, 30 - 5) = (80, 25) and its size 80×20.
// Flipped, x becomes 200 - 80 - 80 = 40.
ImageQuad frameQuad(const SpriteFrame& frame, const Size& contentSize, bool flipX) {
    const Size original =
        frame.originalSize.width > 0.f && frame.originalSize.height > 0.f ? frame.originalSize : frame.rect.size;
    // An original without width or height collapses the quad instead of dividing by zero.
    const float sx = original.width > 0.f ? contentSize.width / original.width : 0.f;
    const float sy = original.height > 0.f ? contentSize.height / original.height : 0.f;
    const Size trimmed = frame.rect.size;  // upright
    float x0 = ((original.width - trimmed.width) / 2 + frame.offset.x) * sx;
    const float y0 = ((original.height - trimmed.height) / 2 + frame.offset.y) * sy;
    const float w = trimmed.width * sx;
    const float h = trimmed.height * sy;
    if (flipX) x0 = contentSize.width - x0 - w;

    ImageQuad q;
    q.position[0] = {x0, y0};
    q.position[1] = {x0 + w, y0};
    q.position[2] = {x0, y0 + h};
    q.position[3] = {x0 + w, y0 + h};

    const float left = frame.rect.origin.x;
    const float top = frame.rect.origin.y;
    if (!frame.rotated) {
        const float right = left + trimmed.width;
        const float bottom = top + trimmed.height;
        q.uv[0] = {left, bottom};
        q.uv[1] = {right, bottom};
        q.uv[2] = {left, top};
        q.uv[3] = {right, top};
    } else {
        // Turned clockwise in the texture: the image's bottom-left corner is
        // the stored region's top-left, its left edge the region's top edge.
        const float right = left + trimmed.height;
        // Sides trade places here: an upright 40×20 image takes 20 texels across and 40 down.
        const float bottom = top + trimmed.width;
        q.uv[0] = {left, top};
        q.uv[1] = {left, bottom};
        q.uv[2] = {right, top};
        q.uv[3] = {right, bottom};
    }
    // Positions keep their corner order; only the texture coordinates trade left for right.
    if (flipX) {
        std::swap(q.uv[0], q.uv[1]);
        std::swap(q.uv[2], q.uv[3]);
    }
    return q;
}

ImageQuad rectQuad(const Rect& at, const Rect& texels) {
    ImageQuad q;
    q.position[0] = {at.minX(), at.minY()};
    q.position[1] = {at.maxX(), at.minY()};
    q.position[2] = {at.minX(), at.maxY()};
    q.position[3] = {at.maxX(), at.maxY()};
    q.uv[0] = {texels.minX(), texels.maxY()};
    q.uv[1] = {texels.maxX(), texels.maxY()};
    q.uv[2] = {texels.minX(), texels.minY()};
    q.uv[3] = {texels.maxX(), texels.minY()};
    return q;
}

// Blends along the bottom and top edges by s, then between them by t, so (0.5, 0.5) gives the
// average of the four corners.
void quadPoint(const ImageQuad& q, float s, float t, Vec2& position, Vec2& uv) {
    auto mix = [s, t](const Vec2* c) {
        const Vec2 bottom = c[0] + (c[1] - c[0]) * s;
        const Vec2 top = c[2] + (c[3] - c[2]) * s;
        return bottom + (top - bottom) * t;
    };
    position = mix(q.position);
    uv = mix(q.uv);
}

}  // namespace engine
