#pragma once
// The records of bullets, homing rockets and the target bodies rockets fly to.

#include "engine/base/types.h"

struct BulletStatus {
    bool isSpent = false;    // stopped by what it hit; the next frame removes it
    bool isDrill = false;    // destroys blocks and passes through them, obstacles and bosses
    int damage = 1;          // damage written into a block it hits
    bool isSpecial = false;  // a pay-item bullet: what it hits scores double
};

struct RocketStatus {
    bool isExploded = false;  // reached its own target body
    engine::Vec2 targetCell;  // origin cell of the target block
};

struct RocketTargetStatus {
    bool isHit = false;       // its rocket arrived
    engine::Vec2 cell;        // origin cell of the target block
    engine::Vec2 pushVector;  // half the rocket's velocity at arrival
};
