#pragma once
// The record of one falling item.

#include "gameplay/GameTypes.h"

struct ItemStatus {
    bool isCollected = false;  // touched the paddle or the floor
    ItemKind kind = ItemKind::Random;
    int points = 0;  // added to the score when collected
};
