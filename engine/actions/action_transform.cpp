/*
 * Moves, scales and rotates a node over time. start() samples the node's present value and
 * update() writes a value computed from that sample and t, not from the last step, so rounding
 * does not build up over many frames. MoveBy alone also reads the node back on each update.
 */
#include "engine/actions/action_transform.h"

#include "engine/scene/node.h"

namespace engine {

MoveTo* MoveTo::create(float duration, const Vec2& position) { return createRef<MoveTo>(duration, position); }

bool MoveTo::init(float duration, const Vec2& position) {
    _end = position;
    return initWithDuration(duration);
}

void MoveTo::start(Node* target) {
    IntervalAction::start(target);
    if (target) _start = target->getPosition();
}

void MoveTo::update(float t) {
    if (!_target) return;
    // The end is written as given, since start + (end - start) can miss it by a rounding error.
    _target->setPosition(t >= 1.f ? _end : _start + (_end - _start) * t);
}

MoveBy* MoveBy::create(float duration, const Vec2& delta) { return createRef<MoveBy>(duration, delta); }

bool MoveBy::init(float duration, const Vec2& delta) {
    _delta = delta;
    return initWithDuration(duration);
}

void MoveBy::start(Node* target) {
    IntervalAction::start(target);
    // Both begin equal, so the first update() finds no outside change.
    if (target) _start = _previous = target->getPosition();
}

void MoveBy::update(float t) {
    if (!_target) return;
    // What the position changed by since the last update() shifts the start. With a delta of 100
    // from 0, t = 0.5 sets 50; if the game then moves the node to 60, the start becomes 10 and the
    // move ends at 110.
    _start += _target->getPosition() - _previous;
    _previous = _start + _delta * t;
    _target->setPosition(_previous);
}

ScaleTo* ScaleTo::create(float duration, float scale) { return createRef<ScaleTo>(duration, scale, scale); }
ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createRef<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    _endX = scaleX;
    _endY = scaleY;
    return initWithDuration(duration);
}

void ScaleTo::start(Node* target) {
    IntervalAction::start(target);
    if (target) {
        _startX = target->getScaleX();
        _startY = target->getScaleY();
    }
}

void ScaleTo::update(float t) {
    if (!_target) return;
    if (t >= 1.f) _target->setScale(_endX, _endY);
    else _target->setScale(_startX + (_endX - _startX) * t, _startY + (_endY - _startY) * t);
}

RotateBy* RotateBy::create(float duration, float degrees) { return createRef<RotateBy>(duration, degrees); }

bool RotateBy::init(float duration, float degrees) {
    _delta = degrees;
    return initWithDuration(duration);
}

void RotateBy::start(Node* target) {
    IntervalAction::start(target);
    if (target) _start = target->getRotation();
}

void RotateBy::update(float t) {
    // Unlike MoveBy, this overwrites changes made to the rotation while it runs.
    if (_target) _target->setRotation(_start + _delta * t);
}

}  // namespace engine
