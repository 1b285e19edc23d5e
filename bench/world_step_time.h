#pragma once
// The time a play's own b2World::Step takes where the frame makes it. The
// benchmark binary is linked with every call of b2World::Step (those of the
// game's libraries linked into it too) sent through a timing wrapper first;
// the wrapper times the steps of the one world watched and passes any other
// straight on.

#include <box2d/box2d.h>

namespace bench {

struct StepTime {
    double seconds = 0;
    long steps = 0;
};

// From now on, each step of `world` adds its time to `into`; a null world
// (or record) watches none.
void TimeStepsOf(const b2World* world, StepTime* into);

}  // namespace bench
