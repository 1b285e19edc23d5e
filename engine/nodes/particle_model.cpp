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

ParticleModel::ParticleModel(uint32_t seed) : _random(seed), _look(seed ^ 0x9e3779b9u) {}

void ParticleModel::clear() {
    _particles.clear();
    _emitCarry = 0.f;
    _emitted = 0.f;
}

void ParticleModel::advance(float dt, const ParticleSettings& settings, bool emitting, Vec2 origin) {
    if (dt <= 0.f) return;
    // Age first, so that a particle emitted in this step lives its full life.
    for (size_t i = 0; i < _particles.size();) {
        _particles[i].remaining -= dt;
        if (_particles[i].remaining <= 0.f) {
            _particles[i] = _particles.back();
            _particles.pop_back();
        } else {
            ++i;
        }
    }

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
        float life = settings.life + settings.lifeVar * random::realFrom(_random, -1.f, 1.f);
        if (!(life > 0.f)) continue;
        const float degrees = settings.angle + settings.angleVar * random::realFrom(_look, -1.f, 1.f);
        const float speed = settings.speed + settings.speedVar * random::realFrom(_look, -1.f, 1.f);
        const float size = settings.startSize + settings.startSizeVar * random::realFrom(_look, -1.f, 1.f);
        const double radians = static_cast<double>(degrees) * std::numbers::pi / 180.0;
        Particle& p = _particles.emplace_back();
        p.remaining = p.life = life;
        p.origin = origin;
        p.velocity = Vec2(static_cast<float>(std::cos(radians)), static_cast<float>(std::sin(radians))) * speed;
        p.size = std::max(0.f, size);
        p.color = settings.startColor;
    }
    if (_particles.size() >= total) _emitCarry = 0.f;
}

}  // namespace engine
