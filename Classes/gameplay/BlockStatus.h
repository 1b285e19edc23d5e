#pragma once
// The record of one block, carried as user data by its body and, by value,
// by the queue of blocks waiting for their wave.

#include "engine/base/types.h"
#include "gameplay/GameTypes.h"

struct BlockStatus {
    bool isDead = false;       // destroyed; the next frame removes it
    engine::Vec2 cell;         // origin (bottom-left) cell; rows count from the bottom
    BlockKind kind = BlockKind::None;
    int hp = 0;
    engine::Size size;         // footprint in cells: 2 x 1, gold 1 x 1
    int colour = 0;            // colour 0..7 of a normal block
    int pendingDamage = 0;     // written by the contact rules, applied by the next frame
    bool isBounced = false;    // the last ball hit bounced off it (combo)
    engine::Vec2 hitVector;    // direction of the last hit
    int scoreValue = 0;        // points when destroyed; doubled for one hit by a charged ball
};
