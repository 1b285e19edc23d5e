/*
 * Fades a node's opacity or tints its color by linear interpolation between bytes. start() samples
 * the node's present value, update() writes a mix of that and the target value, and from t = 1 on
 * the stored end value is written directly. FadeIn and FadeOut are FadeTo with a fixed end.
 */
#include "engine/actions/action_look.h"

#include <cmath>

#include "engine/scene/node.h"

namespace engine {

namespace {
// Works in float, as the difference is negative when fading down, and rounds to the nearest: 255
// to 0 at t = 0.5 is 127.5, which gives 128.
uint8_t mix(uint8_t from, uint8_t to, float t) {
    return static_cast<uint8_t>(std::lround(from + (static_cast<float>(to) - from) * t));
}
}  // namespace

FadeTo* FadeTo::create(float duration, uint8_t opacity) { return createRef<FadeTo>(duration, opacity); }

bool FadeTo::init(float duration, uint8_t opacity) {
    _end = opacity;
    return initWithDuration(duration);
}

void FadeTo::start(Node* target) {
    IntervalAction::start(target);
    if (target) _start = target->getOpacity();
}

void FadeTo::update(float t) {
    if (_target) _target->setOpacity(t >= 1.f ? _end : mix(_start, _end, t));
}

FadeIn* FadeIn::create(float duration) { return createRef<FadeIn>(duration); }
FadeOut* FadeOut::create(float duration) { return createRef<FadeOut>(duration); }

TintTo* TintTo::create(float duration, const Color3B& color) { return createRef<TintTo>(duration, color); }

bool TintTo::init(float duration, const Color3B& color) {
    _end = color;
    return initWithDuration(duration);
}

void TintTo::start(Node* target) {
    IntervalAction::start(target);
    if (target) _start = target->getColor();
}

void TintTo::update(float t) {
    if (!_target) return;
    if (t >= 1.f) _target->setColor(_end);
    else _target->setColor({mix(_start.r, _end.r, t), mix(_start.g, _end.g, t), mix(_start.b, _end.b, t)});
}

}  // namespace engine
