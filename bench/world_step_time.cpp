#include "world_step_time.h"

#include <chrono>

// b2World::Step(float, int32, int32) as Debian's libbox2d exports it; the
// link renames the binary's calls of it to the wrapper, and the wrapper's
// call of the real one to the library's.
extern "C" void __real__ZN7b2World4StepEfii(b2World* world, float dt, int32 velocityIterations,
                                            int32 positionIterations);

namespace {

const b2World* watched = nullptr;
bench::StepTime* record = nullptr;

}  // namespace

extern "C" void __wrap__ZN7b2World4StepEfii(b2World* world, float dt, int32 velocityIterations,
                                            int32 positionIterations) {
    if (world != watched || !record) {
        __real__ZN7b2World4StepEfii(world, dt, velocityIterations, positionIterations);
        return;
    }
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    __real__ZN7b2World4StepEfii(world, dt, velocityIterations, positionIterations);
    record->seconds += std::chrono::duration<double>(Clock::now() - start).count();
    ++record->steps;
}

namespace bench {

void TimeStepsOf(const b2World* world, StepTime* into) {
    watched = into ? world : nullptr;
    record = world ? into : nullptr;
}

}  // namespace bench
