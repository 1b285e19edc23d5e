#pragma once
// A sprite whose image is cut in thirds both ways: drawn at any size, the
// corners keep their size, the edges stretch along and the middle both ways.
// Its size is the image's until set; children sit inside it. A missing image
// gives a blank. When the size is smaller than two corners, the corners
// shrink alike to fit.

#include <array>
#include <string_view>

#include "engine/nodes/sprite.h"

namespace engine {

class NineSliceSprite : public Sprite {
public:
    static NineSliceSprite* createFromFrame(std::string_view name);
    static NineSliceSprite* create(std::string_view file);

    // One of the nine pieces: where it comes from in the image (image pixels,
    // origin at the image's lower left) and where it goes in the node.
    struct Slice {
        Rect image;
        Rect node;
    };
    // The nine pieces, bottom row first, left to right; empty pieces (a zero
    // width or height) are included so the order stays fixed.
    std::array<Slice, 9> slices() const;

    // Nine quads of the image, one per non-empty slice.
    void draw(RenderQueue& queue, const Affine& transform) override;
};

}  // namespace engine
