#pragma once
// Scripted raw draws for the engine's random functions, to steer what a play
// draws (a direction, a run length, a count).

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/base/random.h"

namespace playtest {

// Replays the values in order, then the last one again.
struct ScriptedDraws : engine::RandomSource {
    std::vector<uint32_t> values;
    size_t at = 0;
    uint32_t next() override { return values[std::min(at++, values.size() - 1)]; }
};

// The raw draw that makes random::real(0, 2π) come out at `turns` of a full turn.
inline uint32_t TurnDraw(float turns) { return static_cast<uint32_t>(turns * 16777216.f) << 8; }

}  // namespace playtest
