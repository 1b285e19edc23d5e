/*
 * Builds bodies and fixtures for the play and adjusts their mass and bounds. AddCornerBox and
 * AddBox shape a polygon and hand it to AddFixture, which stores the group in the filter where
 * GroupOf reads it back.
 */
#include "gameplay/PhysicsUtil.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

void PhysicsUtil::SetUnitMass(b2Body* body) {
    if (!body || body->GetType() != b2_dynamicBody) return;
    b2MassData mass;
    mass.mass = 1.f;
    mass.center.SetZero();
    // Zero inertia keeps contacts from spinning the body.
    mass.I = 0.f;
    body->SetMassData(&mass);
}

void PhysicsUtil::ShapesChanged(b2Body* body) {
    // Setting the same pose again moves nothing but refits the bounds; Box2D does not allow it
    // during a world step.
    if (body) body->SetTransform(body->GetPosition(), body->GetAngle());
}

BodyGroup PhysicsUtil::GroupOf(const b2Fixture* fixture) {
    return static_cast<BodyGroup>(fixture->GetFilterData().groupIndex);
}

void PhysicsUtil::AddFixture(b2Body* body, const b2Shape& shape, float density, float restitution, BodyGroup group) {
    b2FixtureDef fixture;
    fixture.shape = &shape;
    fixture.density = density;
    fixture.friction = 0;
    fixture.restitution = restitution;
    fixture.filter.groupIndex = static_cast<int16>(group);
    // Box2D clones the shape, so callers may pass a local one.
    body->CreateFixture(&fixture);
}

void PhysicsUtil::AddCornerBox(b2Body* body, float w, float h, BodyGroup group) {
    // With w = 2 and h = 1 the box's centre lies at (1, 0.5).
    const b2Vec2 corners[] = {b2Vec2(0, 0), b2Vec2(0, h), b2Vec2(w, h), b2Vec2(w, 0)};
    b2PolygonShape box;
    box.Set(corners, 4);
    AddFixture(body, box, 1, 0, group);
}

b2Body* PhysicsUtil::AddMover(b2World* world, float x, float y, bool bullet, bool fixedRotation, void* record) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.bullet = bullet;
    def.fixedRotation = fixedRotation;
    def.gravityScale = 0;
    def.position.Set(x, y);
    // Only the address is kept, so the record must outlive its use through the body.
    def.userData.pointer = reinterpret_cast<uintptr_t>(record);
    return world->CreateBody(&def);
}

void PhysicsUtil::AddBox(b2Body* body, float hw, float hh, BodyGroup group, float density) {
    b2PolygonShape box;
    box.SetAsBox(hw, hh);
    AddFixture(body, box, density, 1, group);
}
