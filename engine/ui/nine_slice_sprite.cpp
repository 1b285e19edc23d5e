#include "engine/ui/nine_slice_sprite.h"

namespace engine {

namespace {

// The three spans of one axis: the image cut in thirds, laid over `target`.
struct Spans {
    float image[4];
    float node[4];
};

Spans cut(float imageLength, float target) {
    const float third = imageLength / 3.f;
    float edge = third;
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
            s.image = Rect(x.image[col], y.image[row], x.image[col + 1] - x.image[col],
                           y.image[row + 1] - y.image[row]);
            s.node = Rect(x.node[col], y.node[row], x.node[col + 1] - x.node[col], y.node[row + 1] - y.node[row]);
        }
    }
    return out;
}

}  // namespace engine
