#pragma once
// A node that shows an image: a sprite frame, a whole image file, a piece of
// a texture, or a filled rectangle. A sprite without an image draws nothing.

#include <string_view>

#include "engine/actions/action_animate.h"
#include "engine/base/ref_ptr.h"
#include "engine/nodes/sprite_frame.h"
#include "engine/nodes/texture.h"
#include "engine/render/blend.h"
#include "engine/render/quad.h"
#include "engine/scene/node.h"

namespace engine {

class Sprite : public Node, public AnimatedTarget {
public:
    // Without an image.
    static Sprite* create();
    // The whole image file; blank (size zero) when it is missing.
    static Sprite* create(std::string_view file);
    // A registered frame; blank (size zero) when there is none by that name.
    static Sprite* createFromFrame(std::string_view name);
    static Sprite* createFromFrame(SpriteFrame* frame);
    // A rectangle of a texture, in texture pixels.
    static Sprite* createFromTexture(Texture* texture, const Rect& rect, bool rotated = false);
    // A filled rectangle, white tinted by the sprite's colour.
    static Sprite* createSolid(const Size& size);

    bool init() override;

    // Shows the frame and takes its original size; a missing frame leaves the
    // sprite blank.
    void setFrame(std::string_view name);
    void setFrame(SpriteFrame* frame);
    // The frame shown, null when blank. A sprite made from a file or a
    // texture has a frame of its own, usable for copies.
    SpriteFrame* frame() const { return _frame.get(); }
    // Shows the whole image file and takes its size; missing leaves it blank.
    void setImage(std::string_view file);

    // Mirrors the image only; children and the content size stay.
    void setFlipX(bool flip) {
        _flipX = flip;
        _drawnValid = false;
    }
    bool isFlipX() const { return _flipX; }
    void setBlend(Blend blend) { _blend = blend; }
    Blend blend() const { return _blend; }

    // Whether anything is drawn: an image or a filled rectangle.
    bool hasImage() const { return _frame != nullptr || _solid; }
    bool isSolid() const { return _solid; }

    // The frame's image (or the filled rectangle) over the content size, in
    // the displayed colour and opacity.
    void draw(RenderQueue& queue, const Affine& transform) override;
    void setContentSize(const Size& size) override;

    // Animate shows its frames through these.
    Ref* displayedFrame() const override { return _frame.get(); }
    void displayFrame(Ref* frame) override;

private:
    void show(SpriteFrame* frame);
    void remakeDrawn(const Affine& transform, Color4B color, uint64_t version);

    RefPtr<SpriteFrame> _frame;
    bool _solid = false;
    bool _flipX = false;
    Blend _blend = Blend::Normal;
    // The quad as last drawn, in world space, kept while the frame, the
    // content size, the flip, the colour and the node's kept world transform
    // it was drawn with stay.
    bool _drawnValid = false;
    Color4B _drawnColor;
    uint64_t _drawnVersion = 0;
    WorldQuad _drawn;
};

}  // namespace engine
