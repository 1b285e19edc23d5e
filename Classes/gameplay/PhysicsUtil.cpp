#include "gameplay/PhysicsUtil.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

void PhysicsUtil::SetUnitMass(b2Body* body) {
    if (!body || body->GetType() != b2_dynamicBody) return;
    b2MassData mass;
    mass.mass = 1.f;
    mass.center.SetZero();
    mass.I = 0.f;
    body->SetMassData(&mass);
}

void PhysicsUtil::ShapesChanged(b2Body* body) {
    if (body) body->SetTransform(body->GetPosition(), body->GetAngle());
}

BodyGroup PhysicsUtil::GroupOf(const b2Fixture* fixture) {
    return static_cast<BodyGroup>(fixture->GetFilterData().groupIndex);
}

void PhysicsUtil::AddCornerBox(b2Body* body, float w, float h, BodyGroup group) {
    const b2Vec2 corners[] = {b2Vec2(0, 0), b2Vec2(0, h), b2Vec2(w, h), b2Vec2(w, 0)};
    b2PolygonShape box;
    box.Set(corners, 4);
    b2FixtureDef fixture;
    fixture.shape = &box;
    fixture.density = 1;
    fixture.friction = 0;
    fixture.restitution = 0;
    fixture.filter.groupIndex = static_cast<int16>(group);
    body->CreateFixture(&fixture);
}
