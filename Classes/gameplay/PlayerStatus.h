#pragma once
// The records of the paddle's body and of each ball's body.

#include <box2d/b2_math.h>

#include "engine/base/types.h"

struct PlayerStatus {
    bool isMagnet = false;                    // a ball landing on the paddle is caught and held
    bool isGun = false;                       // the paddle fires bullet pairs
    bool isAfterImage = false;                // the shadow paddles follow the paddle
    float gunTimer = 0.f;                     // seconds since the last bullet pair
    engine::Vec2 lastPosition{360.f, 228.f};  // paddle position of the previous frame
    bool isAiming = true;                     // moving the paddle steers held balls
};

struct BallStatus {
    bool isLost = false;           // touched the floor; the next frame removes it
    bool isPenetrate = false;      // passes through every block but an invincible one
    int power = 1;                 // damage per hit
    bool reviseAngle = false;      // bounced: the next frame turns it to its sector's centre
    bool ceilingTouched = false;   // may drop a bonus item
    bool comboReset = false;       // touched something other than a block
    bool isCharged = false;        // passed a shadow paddle: the next hit scores double
    float holdTime = 0.f;          // > 0 held on the paddle, < 0 due for launch, 0 free
    float aimAngle = 1.5707964f;   // launch direction of a held ball, radians from +x
    float paddleOffset = 0.f;      // x offset of a held ball from the paddle's centre, pixels
    b2Vec2 impactPoint{0.f, 0.f};  // last contact point in metres; (0, 0) when none
    bool isLaunching = false;      // launched, its launch step still to come: the paddle it
                                   // rested on does not re-aim it in that step
};
