#pragma once
// What a particle emitter emits, and a cheap model of its particles: only
// how many are alive and how long each has left. The emitter node drives it
// from its update; a drawing backend may read it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/random.h"
#include "engine/base/types.h"

namespace engine {

struct ParticleSettings {
    int totalParticles = 350;
    float speed = 20.f;
    float speedVar = 5.f;
    float life = 1.f;      // seconds
    float lifeVar = 0.5f;
    float startSize = 30.f;
    float startSizeVar = 10.f;
    float emissionRate = 350.f;  // particles per second
    Color4F startColor{0.76f, 0.25f, 0.12f, 1.f};
    float angle = 90.f;    // degrees; with a variance of 360, every direction
    float angleVar = 360.f;
    float duration = -1.f; // seconds of emission; negative: no end
    bool additive = true;  // additive blending

    // The warm, sun-like preset: 350 particles, speed 20 ± 5, life 1 ± 0.5 s,
    // size 30 ± 10, emission rate = total / life, all directions, additive,
    // emitting without end.
    static ParticleSettings sunPreset();
};

class ParticleModel {
public:
    explicit ParticleModel(uint32_t seed);

    // Ages the live particles by dt and, while emitting, emits at the
    // settings' rate up to their total.
    void advance(float dt, const ParticleSettings& settings, bool emitting);
    size_t count() const { return _remaining.size(); }
    void clear();

private:
    TwisterSource _random;
    std::vector<float> _remaining;  // life left of each live particle
    float _emitCarry = 0.f;
    float _emitted = 0.f;           // seconds spent emitting
};

}  // namespace engine
