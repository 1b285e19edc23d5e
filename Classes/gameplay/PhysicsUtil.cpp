#include "gameplay/PhysicsUtil.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

void PhysicsUtil::SetUnitMass(b2Body* body) {
    if (!body || body->GetType() != b2_dynamicBody) return;
    b2MassData mass;
    mass.mass = 1.f;
    mass.center.SetZero();
    mass.I = 0.f;
    body->SetMassData(&mass);
}

BodyGroup PhysicsUtil::GroupOf(const b2Fixture* fixture) {
    return static_cast<BodyGroup>(fixture->GetFilterData().groupIndex);
}
