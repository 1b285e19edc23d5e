#pragma once
// The obstacles' look-ahead: a ray cast that keeps the nearest fixture an
// obstacle may not walk into (the frame, the ceiling line, a block, a boss
// or the board's bottom line) and ignores every other one.

#include <box2d/b2_math.h>
#include <box2d/b2_world_callbacks.h>

class b2Fixture;

class EnemyMoveRayCastCallBack : public b2RayCastCallback {
public:
    ~EnemyMoveRayCastCallBack() override = default;

    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override;

    // The hit last kept; no fixture while the ray met nothing that stops an obstacle.
    b2Fixture* fixture = nullptr;
    b2Vec2 point{0, 0};
    b2Vec2 normal{0, 0};
    float fraction = 0.f;
};
