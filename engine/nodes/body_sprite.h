#pragma once
// A sprite bound to one Box2D body. While bound, the sprite's position and
// rotation ARE the body's: the sprite shows the body's position times the
// pixels-per-metre ratio (32 by default) and its rotation as −angle in
// degrees (Box2D turns counter-clockwise, nodes clockwise), and placing or
// turning the sprite, directly or by an action, moves the body. Unbound it is
// a plain sprite.
//
// The sprite does not own its body: the body stays its world's, and whoever
// destroys the body unbinds it first (setBody(nullptr)) or lets the sprite go
// with it, never touching the sprite's place afterwards.

#include <string_view>

#include "engine/nodes/sprite.h"

class b2Body;

namespace engine {

class BodySprite : public Sprite {
public:
    static constexpr float kDefaultPtmRatio = 32.f;

    // Without an image: draws nothing at any size.
    static BodySprite* create();
    static BodySprite* create(std::string_view file);
    static BodySprite* createFromFrame(std::string_view name);
    static BodySprite* createFromFrame(SpriteFrame* frame);
    static BodySprite* createFromTexture(Texture* texture, const Rect& rect, bool rotated = false);

    // Binds the sprite to `body` (not owned; null unbinds). The body keeps its
    // place; unbinding leaves the sprite where the body was.
    void setBody(b2Body* body);
    b2Body* body() const { return _body; }
    // Pixels per metre; a ratio of 0 or less is refused.
    void setPtmRatio(float pixelsPerMetre);
    float ptmRatio() const { return _ptmRatio; }

    using Node::setPosition;
    void setPosition(const Vec2& position) override;
    const Vec2& getPosition() const override;
    void setRotation(float degrees) override;
    float getRotation() const override;

private:
    // False (and logged once) while the body's world is stepping.
    bool canMoveBody() const;

    b2Body* _body = nullptr;  // not owned
    float _ptmRatio = kDefaultPtmRatio;
    mutable Vec2 _shownPosition;
};

}  // namespace engine
