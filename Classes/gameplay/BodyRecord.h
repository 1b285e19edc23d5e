#pragma once
// The status record that a play object's body carries as its user data,
// reached through the body or through the object's sprite.

#include <box2d/b2_body.h>

#include "engine/nodes/body_sprite.h"

// Null for a null body or a body without a record.
template <class T>
T* BodyRecord(b2Body* body) {
    return body ? reinterpret_cast<T*>(body->GetUserData().pointer) : nullptr;
}

// Null for a null sprite, a sprite without a body or a body without a record.
template <class T>
T* BodyRecord(const engine::BodySprite* sprite) {
    return sprite ? BodyRecord<T>(sprite->body()) : nullptr;
}
