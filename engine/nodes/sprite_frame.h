#pragma once
// A sprite frame: a rectangle of a texture, possibly rotated in its sheet,
// trimmed from an original size and offset from that original's centre.

#include "engine/base/ref.h"
#include "engine/base/ref_ptr.h"
#include "engine/base/types.h"
#include "engine/nodes/texture.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    // originalSize zero means the rectangle's own size.
    static SpriteFrame* create(Texture* texture, Rect rect, bool rotated = false, Vec2 offset = {},
                               Size originalSize = {});
    bool init(Texture* texture, Rect rect, bool rotated, Vec2 offset, Size originalSize);

    RefPtr<Texture> texture;
    Rect rect;             // in texture pixels, as stored in the sheet
    bool rotated = false;  // stored turned by 90 degrees clockwise
    Vec2 offset;           // of the trimmed rectangle from the original's centre
    Size originalSize;     // untrimmed
};

}  // namespace engine
