#include "gameplay/EnemyMoveRayCastCallBack.h"

#include "gameplay/GameTypes.h"
#include "gameplay/PhysicsUtil.h"

float EnemyMoveRayCastCallBack::ReportFixture(b2Fixture* hit, const b2Vec2& at, const b2Vec2& facing, float part) {
    switch (PhysicsUtil::GroupOf(hit)) {
        case BodyGroup::Frame:
        case BodyGroup::Ceiling:
        case BodyGroup::Block:
        case BodyGroup::Boss:
        case BodyGroup::BoardBottom:
            fixture = hit;
            point = at;
            normal = facing;
            fraction = part;
            // Clip the ray here: what is kept at the end is the nearest such fixture.
            return part;
        default:
            // Balls, the paddle, items, shots, fragments and other obstacles are walked through.
            return 1.f;
    }
}
