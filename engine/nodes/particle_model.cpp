#include "engine/nodes/particle_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

ParticleSettings ParticleSettings::sunPreset() {
    ParticleSettings s;
    s.emissionRate = static_cast<float>(s.totalParticles) / s.life;
    return s;
}

namespace {

// base + variance × a draw from [-1, 1); a setting without variance draws nothing.
float varied(float base, float variance, RandomSource& source) {
    if (variance == 0.f) return base;
    return base + variance * random::realFrom(source, -1.f, 1.f);
}

}  // namespace

ParticleModel::ParticleModel(uint32_t seed) : _random(seed), _look(seed ^ 0x9e3779b9u) {}

void ParticleModel::clear() {
    _particles.clear();
    _emitCarry = 0.f;
    _emitted = 0.f;
}

void ParticleModel::advance(float dt, const ParticleSettings& settings, bool emitting, Vec2 origin) {
    if (dt <= 0.f) return;
    // Age first, so that a particle emitted in this step lives its full life.
    // A particle that dies takes the last one's place, and that one is aged in its turn.
    size_t live = _particles.size();
    for (size_t i = 0; i < live;) {
        Particle& p = _particles[i];
        p.remaining -= dt;
        if (p.remaining <= 0.f) p = _particles[--live];
        else ++i;
    }
    _particles.resize(live);

    if (settings.duration >= 0.f && _emitted >= settings.duration) emitting = false;
    if (!emitting || settings.emissionRate <= 0.f) {
        _emitCarry = 0.f;
        return;
    }
    _emitted += dt;
    const size_t total = static_cast<size_t>(std::max(0, settings.totalParticles));
    if (_particles.size() > total) _particles.resize(total);
    const float interval = 1.f / settings.emissionRate;
    _emitCarry += dt;
    while (_emitCarry >= interval && _particles.size() < total) {
        _emitCarry -= interval;
        float life = varied(settings.life, settings.lifeVar, _random);
        if (!(life > 0.f)) continue;
        const float degrees = varied(settings.angle, settings.angleVar, _look);
        const float speed = varied(settings.speed, settings.speedVar, _look);
        const float size = varied(settings.startSize, settings.startSizeVar, _look);
        Particle& p = _particles.emplace_back();
        p.remaining = p.life = life;
        p.origin = origin;
        // A particle without speed stays where it was born: its direction is
        // drawn all the same (the draws stay in step) but never turned.
        if (speed != 0.f) {
            const double radians = static_cast<double>(degrees) * std::numbers::pi / 180.0;
            p.velocity = Vec2(static_cast<float>(std::cos(radians)), static_cast<float>(std::sin(radians))) * speed;
        }
        p.size = std::max(0.f, size);
        p.color = settings.startColor;
    }
    if (_particles.size() >= total) _emitCarry = 0.f;
}

}  // namespace engine
