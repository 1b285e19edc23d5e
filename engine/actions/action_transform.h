#pragma once
// Actions on a node's position, scale and rotation. Each reads its start
// value when it starts and sets the exact end value when it finishes.

#include "engine/actions/action.h"
#include "engine/base/types.h"

namespace engine {

class MoveTo : public IntervalAction {
public:
    static MoveTo* create(float duration, const Vec2& position);
    bool init(float duration, const Vec2& position);
    void start(Node* target) override;

protected:
    void update(float t) override;

private:
    Vec2 _end;
    Vec2 _start;
};

// Moves relative to where the node is: changes made to the position while it
// runs (other moves, the game) add up instead of being overwritten.
class MoveBy : public IntervalAction {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    bool init(float duration, const Vec2& delta);
    void start(Node* target) override;

protected:
    void update(float t) override;

private:
    Vec2 _delta;
    Vec2 _start;
    Vec2 _previous;
};

class ScaleTo : public IntervalAction {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    void start(Node* target) override;

protected:
    void update(float t) override;

private:
    float _endX = 1.f, _endY = 1.f;
    float _startX = 1.f, _startY = 1.f;
};

// Degrees, clockwise.
class RotateBy : public IntervalAction {
public:
    static RotateBy* create(float duration, float degrees);
    bool init(float duration, float degrees);
    void start(Node* target) override;

protected:
    void update(float t) override;

private:
    float _delta = 0.f;
    float _start = 0.f;
};

}  // namespace engine
