#pragma once
// The status record that a play object's body carries as its user data,
// reached through the object's sprite.

#include <box2d/b2_body.h>

#include "engine/nodes/body_sprite.h"

// Null for a null sprite, a sprite without a body or a body without a record.
template <class T>
T* BodyRecord(const engine::BodySprite* sprite) {
    return sprite && sprite->body() ? reinterpret_cast<T*>(sprite->body()->GetUserData().pointer) : nullptr;
}
