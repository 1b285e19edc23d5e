#pragma once
// The contact rules of the play world. Inside each world step they decide,
// by the fixtures' groups, whether a contact takes effect, re-aim balls off
// the paddle and blocks, and mark the records of the bodies involved; the
// next frame applies the marks. They never create or destroy bodies.

#include <box2d/b2_world_callbacks.h>

class MyContactListener : public b2ContactListener {
public:
    ~MyContactListener() override = default;

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;
};
