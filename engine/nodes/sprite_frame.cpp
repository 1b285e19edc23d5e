/*
 * Stores a frame's texture reference and geometry as given, deriving only the original size.
 */
#include "engine/nodes/sprite_frame.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture* texture, Rect rect, bool rotated, Vec2 offset, Size originalSize) {
    return createRef<SpriteFrame>(texture, rect, rotated, offset, originalSize);
}

bool SpriteFrame::init(Texture* tex, Rect r, bool rot, Vec2 off, Size original) {
    texture = tex;
    rect = r;
    rotated = rot;
    offset = off;
    // One positive side is enough to keep the given size; only when neither is positive does the
    // rectangle's own size stand in.
    originalSize = (original.width > 0 || original.height > 0) ? original : r.size;
    return true;
}

}  // namespace engine
