#pragma once
// The records of obstacles and bosses.

#include "engine/base/types.h"
#include "gameplay/GameTypes.h"

struct EnemyStatus {
    bool isDead = false;  // hit by a ball or a bullet; the next frame removes it
    EnemyKind kind = EnemyKind::Square;
    engine::Vec2 direction;  // unit direction of the current run
    int stepsLeft = 0;       // steps left before a new direction is drawn
    int scoreValue = 150;    // doubled for a charged ball or a pay-item bullet
};

struct BossStatus {
    bool isDead = false;
    EnemyKind kind = EnemyKind::Square;
    int maxHp = 0;
    int hp = 0;
    int pendingDamage = 0;   // written by the contact rules, applied by the next frame
    int phase = 0;           // hit-point thresholds already passed, 0..5
    bool moveRight = true;   // sway direction
    float guardTime = 0.f;   // seconds during which hits are ignored
    float targetSpin = 1.f;  // angular velocity the boss eases toward, rad/s
    int scoreValue = 500;
};
