#pragma once
// What a particle emitter emits, and a cheap model of its particles: each
// one's life, where it was born and how it moves, so that its place at any
// age is known without stepping it. The emitter node drives it from its
// update; the drawing pass reads it.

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
    float life = 1.f;  // seconds
    float lifeVar = 0.5f;
    float startSize = 30.f;
    float startSizeVar = 10.f;
    float emissionRate = 350.f;  // particles per second
    Color4F startColor{0.76f, 0.25f, 0.12f, 1.f};
    float angle = 90.f;  // degrees; with a variance of 360, every direction
    float angleVar = 360.f;
    float duration = -1.f;  // seconds of emission; negative: no end
    bool additive = true;   // additive blending

    // The warm, sun-like preset: 350 particles, speed 20 ± 5, life 1 ± 0.5 s,
    // size 30 ± 10, emission rate = total / life, all directions, additive,
    // emitting without end.
    static ParticleSettings sunPreset();
};

struct Particle {
    float remaining = 0.f;  // life left, seconds
    float life = 0.f;       // the whole life
    Vec2 origin;            // where it was born, in the emitter's parent's space
    Vec2 velocity;          // pixels per second
    float size = 0.f;
    Color4F color;  // the start colour

    Vec2 position() const { return origin + velocity * (life - remaining); }
};

class ParticleModel {
public:
    explicit ParticleModel(uint32_t seed);

    // Ages the live particles by dt and, while emitting, emits at the
    // settings' rate up to their total, born at `origin`.
    void advance(float dt, const ParticleSettings& settings, bool emitting, Vec2 origin = {});
    size_t count() const { return _particles.size(); }
    const std::vector<Particle>& particles() const { return _particles; }
    void clear();

private:
    // What every step reads comes first; the generators' states are large
    // and are touched only at an emission.
    std::vector<Particle> _particles;
    float _emitCarry = 0.f;
    float _emitted = 0.f;   // seconds spent emitting
    TwisterSource _random;  // lives (so the count depends on nothing else)
    TwisterSource _look;    // directions, speeds and sizes
};

}  // namespace engine
