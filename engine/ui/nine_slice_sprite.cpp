/*
 * Draws one image as up to nine quads so that it can fill a different size without distorting its
 * corners. cut splits one axis into three spans, in image pixels and in node units; slices crosses
 * the spans of both axes into nine rectangle pairs. draw turns each image rectangle into texture
 * coordinates and emits it at the matching node rectangle. Nothing is cached: the pieces are
 * worked out again from the current frame and content size on each draw.
 */
#include "engine/ui/nine_slice_sprite.h"

#include "engine/render/quad.h"

namespace engine {

namespace {

// The three spans of one axis: the image cut in thirds, laid over `target`.
struct Spans {
    // Four boundaries make three spans: span i runs from entry i to entry i + 1, in both arrays.
    float image[4];
    float node[4];
};

// With an image length of 30 and a target of 100, image is 0, 10, 20, 30 and node is 0, 10, 90,
// 100, so only the middle span stretches.
Spans cut(float imageLength, float target) {
    const float third = imageLength / 3.f;
    float edge = third;
    // Without this the two corners would overlap and the middle would get a negative length. A
    // target of 12 for a 30 pixel image gives edge 6 and node 0, 6, 6, 12: the middle is empty.
    if (target < 2.f * third) edge = target / 2.f;  // the corners shrink alike
    Spans s{};
    s.image[0] = 0.f;
    s.image[1] = third;
    s.image[2] = imageLength - third;
    s.image[3] = imageLength;
    s.node[0] = 0.f;
    s.node[1] = edge;
    s.node[2] = target - edge;
    s.node[3] = target;
    return s;
}

}  // namespace

NineSliceSprite* NineSliceSprite::createFromFrame(std::string_view name) {
    NineSliceSprite* sprite = createRef<NineSliceSprite>();
    if (sprite) sprite->setFrame(name);
    return sprite;
}

NineSliceSprite* NineSliceSprite::create(std::string_view file) {
    NineSliceSprite* sprite = createRef<NineSliceSprite>();
    if (sprite) sprite->setImage(file);
    return sprite;
}

std::array<NineSliceSprite::Slice, 9> NineSliceSprite::slices() const {
    const Size imageSize = frame() ? frame()->originalSize : Size();
    const Size& size = getContentSize();
    const Spans x = cut(imageSize.width, size.width);
    const Spans y = cut(imageSize.height, size.height);
    std::array<Slice, 9> out{};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            Slice& s = out[static_cast<size_t>(row * 3 + col)];
            s.image =
                Rect(x.image[col], y.image[row], x.image[col + 1] - x.image[col], y.image[row + 1] - y.image[row]);
            s.node = Rect(x.node[col], y.node[row], x.node[col + 1] - x.node[col], y.node[row + 1] - y.node[row]);
        }
    }
    return out;
}

void NineSliceSprite::draw(RenderQueue& queue, const Affine& transform) {
    const SpriteFrame* image = frame();
    if (!image) return;
    const Size imageSize = image->originalSize;
    // Both sizes are divisors below; the negated comparison turns away NaN as well as zero and
    // negative values.
    if (!(imageSize.width > 0.f) || !(imageSize.height > 0.f)) return;
    // The whole image over its own size: a fraction of it gives the texture
    // coordinate there, rotated and trimmed frames included.
    const ImageQuad whole = frameQuad(*image, imageSize);
    const Color4B color = premultiplied(displayedColor(), displayedOpacity());
    for (const Slice& slice : slices()) {
        if (!(slice.node.size.width > 0.f) || !(slice.node.size.height > 0.f)) continue;
        const float s0 = slice.image.minX() / imageSize.width, s1 = slice.image.maxX() / imageSize.width;
        const float t0 = slice.image.minY() / imageSize.height, t1 = slice.image.maxY() / imageSize.height;
        ImageQuad piece;
        // quadPoint yields a position too, but that one lies on the image at its own size; the
        // stretched position comes from slice.node.
        Vec2 unused;
        quadPoint(whole, s0, t0, unused, piece.uv[0]);
        quadPoint(whole, s1, t0, unused, piece.uv[1]);
        quadPoint(whole, s0, t1, unused, piece.uv[2]);
        quadPoint(whole, s1, t1, unused, piece.uv[3]);
        const Rect& r = slice.node;
        // Corners go lower left, lower right, upper left, upper right, the same order as uv above;
        // a mismatch would flip or twist the piece.
        piece.position[0] = {r.minX(), r.minY()};
        piece.position[1] = {r.maxX(), r.minY()};
        piece.position[2] = {r.minX(), r.maxY()};
        piece.position[3] = {r.maxX(), r.maxY()};
        emitQuad(queue, image->texture.get(), blend(), transform, piece, color);
    }
}

}  // namespace engine
