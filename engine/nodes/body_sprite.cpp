/*
 * Creates sprites and, while a Box2D body is bound, redirects their position and rotation to it.
 * The setters convert pixels and clockwise degrees to metres and counter-clockwise radians, and
 * the getters convert back at each read, so no step has to copy the body's place into the node.
 */
#include "engine/nodes/body_sprite.h"

#include <numbers>

#include <box2d/box2d.h>

#include "engine/base/log.h"

namespace engine {

namespace {

constexpr float kDegreesPerRadian = 180.f / std::numbers::pi_v<float>;

// The setup runs only on a sprite that was created; a null one is returned as it is.
template <class Setup>
BodySprite* make(Setup setup) {
    BodySprite* sprite = createRef<BodySprite>();
    if (sprite) setup(sprite);
    return sprite;
}

}  // namespace

BodySprite* BodySprite::create() { return createRef<BodySprite>(); }

BodySprite* BodySprite::create(std::string_view file) {
    return make([&](BodySprite* s) { s->setImage(file); });
}

BodySprite* BodySprite::createFromFrame(std::string_view name) {
    return make([&](BodySprite* s) { s->setFrame(name); });
}

BodySprite* BodySprite::createFromFrame(SpriteFrame* frame) {
    return make([&](BodySprite* s) { s->setFrame(frame); });
}

BodySprite* BodySprite::createFromTexture(Texture* texture, const Rect& rect, bool rotated) {
    return make([&](BodySprite* s) {
        if (texture) s->setFrame(SpriteFrame::create(texture, rect, rotated));
    });
}

void BodySprite::setBody(b2Body* body) {
    if (body == _body) return;
    if (_body && !body) {
        // Stay where the body was.
        Vec2 position = getPosition();
        float rotation = getRotation();
        // Cleared only after both reads, since the getters ask the body, which must therefore
        // still be alive here.
        _body = nullptr;
        Node::setPosition(position);
        Node::setRotation(rotation);
        return;
    }
    _body = body;
}

void BodySprite::setPtmRatio(float pixelsPerMetre) {
    // NaN fails this test too and is refused, so the divisions by the ratio never meet it or a
    // zero.
    if (pixelsPerMetre > 0.f) {
        _ptmRatio = pixelsPerMetre;
    } else {
        log("BodySprite: pixels-per-metre ratio %g refused", static_cast<double>(pixelsPerMetre));
    }
}

// Needs a bound body. The flag is shared by all sprites, so the first dropped move is the only one
// logged.
bool BodySprite::canMoveBody() const {
    if (!_body->GetWorld()->IsLocked()) return true;
    static bool logged = false;
    if (!logged) log("BodySprite: a body cannot be moved while its world steps; the move is dropped");
    logged = true;
    return false;
}

void BodySprite::setPosition(const Vec2& position) {
    if (!_body) {
        Node::setPosition(position);
        return;
    }
    if (!canMoveBody()) return;
    // At a ratio of 32, the position (64, 16) puts the body at (2, 0.5) metres; its angle is
    // handed back unchanged.
    _body->SetTransform(b2Vec2(position.x / _ptmRatio, position.y / _ptmRatio), _body->GetAngle());
}

const Vec2& BodySprite::getPosition() const {
    if (!_body) return Node::getPosition();
    const b2Vec2& p = _body->GetPosition();
    // The result is returned by reference, so it needs storage that outlives the call; the next
    // read while bound overwrites it.
    _shownPosition = {p.x * _ptmRatio, p.y * _ptmRatio};
    return _shownPosition;
}

void BodySprite::setRotation(float degrees) {
    if (!_body) {
        Node::setRotation(degrees);
        return;
    }
    if (!canMoveBody()) return;
    // A turn of 90 degrees clockwise becomes about -1.571 radians.
    _body->SetTransform(_body->GetPosition(), -degrees / kDegreesPerRadian);
}

float BodySprite::getRotation() const {
    if (!_body) return Node::getRotation();
    return -_body->GetAngle() * kDegreesPerRadian;
}

}  // namespace engine
