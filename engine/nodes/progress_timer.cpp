/*
 * Draws the part of a sprite that a percentage uncovers, as a quad for a bar or as a triangle fan
 * for a radial sweep. The setters only store state and place the sprite; draw reads the sprite's
 * frame, blend, colour and transform at every call. Both shapes are worked out in fractions of the
 * image, which quadPoint then turns into positions and texture coordinates.
 */
#include "engine/nodes/progress_timer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/quad.h"

namespace engine {

ProgressTimer* ProgressTimer::create(Sprite* sprite) { return createRef<ProgressTimer>(sprite); }

bool ProgressTimer::init(Sprite* sprite) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setCascadeOpacity(true);
    setCascadeColor(true);
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    if (sprite == _sprite) return;
    // When replacePart refuses the new sprite, the timer is left with none and draw emits nothing.
    _sprite = replacePart(_sprite, sprite) ? sprite : nullptr;
    // The base method is called directly because the override would set _explicitSize, and the
    // size would then stop following later sprites.
    if (!_explicitSize) Node::setContentSize(_sprite ? _sprite->getContentSize() : Size::ZERO);
    placeSprite();
}

// The NaN test has to come first: std::clamp passes NaN through, and the _percentage <= 0 test in
// draw would not stop it.
void ProgressTimer::setPercentage(float percentage) {
    // NaN reads as empty.
    _percentage = std::isnan(percentage) ? 0.f : std::clamp(percentage, 0.f, 100.f);
}

void ProgressTimer::setContentSize(const Size& size) {
    _explicitSize = true;
    Node::setContentSize(size);
    placeSprite();
}

void ProgressTimer::placeSprite() {
    if (!_sprite) return;
    // The image lies from the timer's origin at its own size; a size of the
    // timer's own only moves the timer's anchor point.
    _sprite->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    const Size& size = _sprite->getContentSize();
    // With the anchor in the middle, half the size puts the image's lower left corner on the
    // timer's origin: a 100 by 40 image goes to (50, 20).
    _sprite->setPosition(size.width / 2, size.height / 2);
}

namespace {

// The sweep's outline in fractions of the image, clockwise from 12 o'clock
// around the midpoint: the midpoint, the top point above it, the corners
// passed, and where the sweep ends. Returns the number of points (at most 7).
int radialOutline(Vec2 mid, float fraction, Vec2* out) {
    const double full = 2 * std::numbers::pi;
    const double sweep = fraction * full;
    // Clockwise angle from straight up, in [0, 2π).
    auto angleOf = [mid, full](Vec2 p) {
        // Passing x before y makes 0 point straight up and angles grow clockwise. From the centre,
        // corner (1, 1) gives π/4, while (0, 1) gives -π/4, which becomes 7π/4.
        double a = std::atan2(static_cast<double>(p.x - mid.x), static_cast<double>(p.y - mid.y));
        return a < 0 ? a + full : a;
    };
    int n = 0;
    out[n++] = mid;
    out[n++] = {mid.x, 1.f};
    const Vec2 corners[4] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
    for (const Vec2& c : corners) {
        const double a = angleOf(c);
        // A corner at angle 0 is already covered by the top point. At half a sweep from the
        // centre, the corners at π/4 and 3π/4 pass, which makes five points in all.
        if (a > 0 && a < sweep) out[n++] = c;
    }
    const Vec2 dir(static_cast<float>(std::sin(sweep)), static_cast<float>(std::cos(sweep)));
    // The nearest edge along dir ends the sweep; components close to zero are skipped, as dividing
    // by them is meaningless. A quarter sweep from the centre has dir (1, 0), so t is 0.5 and the
    // end is (1, 0.5).
    float t = 1e9f;
    if (dir.x > 1e-6f) t = std::min(t, (1 - mid.x) / dir.x);
    if (dir.x < -1e-6f) t = std::min(t, -mid.x / dir.x);
    if (dir.y > 1e-6f) t = std::min(t, (1 - mid.y) / dir.y);
    if (dir.y < -1e-6f) t = std::min(t, -mid.y / dir.y);
    out[n++] = mid + dir * t;
    return n;
}

}  // namespace

void ProgressTimer::draw(RenderQueue& queue, const Affine& transform) {
    if (!_sprite || !_sprite->isVisible() || !_sprite->hasImage() || _percentage <= 0.f) return;
    const Affine at = transform * _sprite->nodeToParentTransform();
    const Size& size = _sprite->getContentSize();
    ImageQuad quad;
    const Texture* texture = nullptr;
    if (SpriteFrame* frame = _sprite->frame()) {
        quad = frameQuad(*frame, size, _sprite->isFlipX());
        texture = frame->texture.get();
    } else {
        quad.position[0] = {0, 0};
        quad.position[1] = {size.width, 0};
        quad.position[2] = {0, size.height};
        quad.position[3] = {size.width, size.height};
    }
    const Color4B color = premultiplied(_sprite->displayedColor(), _sprite->displayedOpacity());
    const float fraction = _percentage / 100.f;

    if (_type == Type::Bar) {
        // An axis with rate 1 grows with the fraction, one with rate 0 is always full. Midpoint
        // (0, 0), rate (1, 0) and 25 percent give offset (0.25, 1), so the bar spans (0, 0) to
        // (0.25, 1).
        const Vec2 offset(1 - _barRate.x + fraction * _barRate.x, 1 - _barRate.y + fraction * _barRate.y);
        const Vec2 lo(_midpoint.x - offset.x * _midpoint.x, _midpoint.y - offset.y * _midpoint.y);
        const Vec2 hi(_midpoint.x + offset.x * (1 - _midpoint.x), _midpoint.y + offset.y * (1 - _midpoint.y));
        ImageQuad part;
        const Vec2 st[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}};
        for (int i = 0; i < 4; ++i) quadPoint(quad, st[i].x, st[i].y, part.position[i], part.uv[i]);
        emitQuad(queue, texture, _sprite->blend(), at, part, color);
        return;
    }
    if (fraction >= 1.f) {
        emitQuad(queue, texture, _sprite->blend(), at, quad, color);
        return;
    }
    // Only the radial sweep clamps the midpoint: outside the image, the edge distances in
    // radialOutline could turn negative.
    const Vec2 mid(std::clamp(_midpoint.x, 0.f, 1.f), std::clamp(_midpoint.y, 0.f, 1.f));
    Vec2 outline[7];
    const int n = radialOutline(mid, fraction, outline);
    Vertex* v = queue.addFan(texture, _sprite->blend(), static_cast<uint32_t>(n));
    if (!v) return;
    for (int i = 0; i < n; ++i) {
        Vec2 p, uv;
        quadPoint(quad, outline[i].x, outline[i].y, p, uv);
        p = at.apply(p);
        v[i] = {p.x, p.y, uv.x, uv.y, color};
    }
}

}  // namespace engine
