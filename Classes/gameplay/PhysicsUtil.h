#pragma once
// Small helpers for the play's Box2D bodies.

#include "gameplay/GameTypes.h"

class b2Body;
class b2Fixture;
class b2Shape;
class b2World;

class PhysicsUtil {
public:
    // Balls, bullets and rockets have fixtures of density 0. This Box2D
    // leaves such a dynamic body without mass, and a massless body takes no
    // contact response; give it a mass of 1 and no rotational inertia, as a
    // body of density 0 always had. Call it again after every SetType to dynamic.
    static void SetUnitMass(b2Body* body);
    static BodyGroup GroupOf(const b2Fixture* fixture);
    // After a fixture's shape was changed in place: the broad phase learns
    // the new bounds at once. A step refreshes them only for bodies that are
    // awake, and a resting paddle falls asleep.
    static void ShapesChanged(b2Body* body);
    // A w x h metre box with its corner at the body's origin: density 1,
    // no friction, no restitution (blocks and their fragments).
    static void AddCornerBox(b2Body* body, float w, float h, BodyGroup group);
    // A dynamic body without gravity at (x, y) metres carrying `record`: the
    // falling items, bullets and rockets. `bullet` turns on continuous collision.
    static b2Body* AddMover(b2World* world, float x, float y, bool bullet, bool fixedRotation, void* record);
    // A fixture without friction, as every fixture of the play.
    static void AddFixture(b2Body* body, const b2Shape& shape, float density, float restitution, BodyGroup group);
    // A centred box of half extents hw x hh metres with full restitution. A
    // dynamic body of density 0 gets its unit mass afterwards.
    static void AddBox(b2Body* body, float hw, float hh, BodyGroup group, float density = 0);
};
