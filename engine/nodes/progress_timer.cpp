#include "engine/nodes/progress_timer.h"

#include <algorithm>
#include <cmath>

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
    _sprite = replacePart(_sprite, sprite) ? sprite : nullptr;
    if (!_explicitSize) Node::setContentSize(_sprite ? _sprite->getContentSize() : Size::ZERO);
    placeSprite();
}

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
    _sprite->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    const Size& size = getContentSize();
    _sprite->setPosition(size.width / 2, size.height / 2);
}

}  // namespace engine
