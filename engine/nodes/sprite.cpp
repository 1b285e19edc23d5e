/*
 * Shows a texture frame or a solid rectangle as a single quad, kept in transformed form between
 * draws. The factories create an empty sprite and pass it to a setter; image and frame changes all
 * go through show(), which swaps the frame, takes its size and invalidates the kept quad. Drawing
 * reuses that quad while it is valid and both the colour and the transform version still match.
 */
#include "engine/nodes/sprite.h"

#include <cstring>

#include "engine/base/log.h"
#include "engine/nodes/sprite_frame_cache.h"
#include "engine/render/quad.h"

namespace engine {

namespace {

SpriteFrame* frameOfImage(std::string_view file) {
    RefPtr<Texture> texture = TextureCache::load(file);  // logs a missing image once
    // A null frame still yields a usable sprite, of size zero and drawing nothing.
    if (!texture) return nullptr;
    return SpriteFrame::create(texture.get(), Rect(Vec2::ZERO, texture->size()));
}

SpriteFrame* namedFrame(std::string_view name) {
    SpriteFrame* frame = SpriteFrameCache::find(name);
    if (!frame) logMissingOnce("frame", name);
    return frame;
}

template <class Setup>
Sprite* make(Setup setup) {
    Sprite* sprite = Sprite::create();
    if (sprite) setup(sprite);
    return sprite;
}

}  // namespace

Sprite* Sprite::create() { return createRef<Sprite>(); }

Sprite* Sprite::create(std::string_view file) {
    return make([&](Sprite* s) { s->setImage(file); });
}

Sprite* Sprite::createFromFrame(std::string_view name) {
    return make([&](Sprite* s) { s->setFrame(name); });
}

Sprite* Sprite::createFromFrame(SpriteFrame* frame) {
    return make([&](Sprite* s) { s->setFrame(frame); });
}

Sprite* Sprite::createFromTexture(Texture* texture, const Rect& rect, bool rotated) {
    return make([&](Sprite* s) {
        // Without a texture the sprite is returned all the same, but it has no frame to draw.
        if (texture) s->setFrame(SpriteFrame::create(texture, rect, rotated));
    });
}

Sprite* Sprite::createSolid(const Size& size) {
    return make([&](Sprite* s) {
        // Lasts until a frame or image is set, as show() clears it.
        s->_solid = true;
        s->setContentSize(size);
    });
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

void Sprite::setContentSize(const Size& size) {
    Node::setContentSize(size);
    // The kept quad was built from the old size.
    _drawnValid = false;
}

void Sprite::show(SpriteFrame* frame) {
    _frame = frame;
    _solid = false;
    _drawnValid = false;
    // Overwrites a size set earlier, so a custom size has to be set after the frame.
    setContentSize(frame ? frame->originalSize : Size::ZERO);
}

void Sprite::setFrame(std::string_view name) { show(namedFrame(name)); }
void Sprite::setFrame(SpriteFrame* frame) { show(frame); }
void Sprite::setImage(std::string_view file) { show(frameOfImage(file)); }

void Sprite::draw(RenderQueue& queue, const Affine& transform) {
    if (!_solid && !_frame) return;
    const Color4B color = premultiplied(displayedColor(), displayedOpacity());
    // Drawn through another transform than the kept one, the quad is made
    // anew each time.
    const uint64_t version = keptTransformVersion(transform);
    // Comparing the premultiplied colour catches tint and opacity changes, including inherited
    // ones, without their setters having to invalidate the quad.
    if (!_drawnValid || std::memcmp(&color, &_drawnColor, sizeof color) != 0 || version == 0 ||
        version != _drawnVersion)
        remakeDrawn(transform, color, version);
    queue.addQuad(_solid ? nullptr : _frame->texture.get(), _blend, _drawn);
}

void Sprite::remakeDrawn(const Affine& transform, Color4B color, uint64_t version) {
    const Size& size = getContentSize();
    const ImageQuad quad = _solid ? rectQuad(Rect(Vec2::ZERO, size), Rect()) : frameQuad(*_frame, size, _flipX);
    _drawn = worldQuad(transform, quad, color);
    _drawnColor = color;
    // A version of 0 may be stored too; draw() rebuilds on 0 whatever is kept here.
    _drawnVersion = version;
    _drawnValid = true;
}

// An object that is not a SpriteFrame casts to null, which empties the sprite.
void Sprite::displayFrame(Ref* frame) { show(dynamic_cast<SpriteFrame*>(frame)); }

}  // namespace engine
