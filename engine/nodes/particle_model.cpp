#include "engine/nodes/particle_model.h"

#include <algorithm>

namespace engine {

ParticleSettings ParticleSettings::sunPreset() {
    ParticleSettings s;
    s.emissionRate = static_cast<float>(s.totalParticles) / s.life;
    return s;
}

ParticleModel::ParticleModel(uint32_t seed) : _random(seed) {}

void ParticleModel::clear() {
    _remaining.clear();
    _emitCarry = 0.f;
    _emitted = 0.f;
}

void ParticleModel::advance(float dt, const ParticleSettings& settings, bool emitting) {
    if (dt <= 0.f) return;
    // Age first, so that a particle emitted in this step lives its full life.
    for (size_t i = 0; i < _remaining.size();) {
        _remaining[i] -= dt;
        if (_remaining[i] <= 0.f) {
            _remaining[i] = _remaining.back();
            _remaining.pop_back();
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
    if (_remaining.size() > total) _remaining.resize(total);
    const float interval = 1.f / settings.emissionRate;
    _emitCarry += dt;
    while (_emitCarry >= interval && _remaining.size() < total) {
        _emitCarry -= interval;
        float life = settings.life + settings.lifeVar * random::realFrom(_random, -1.f, 1.f);
        if (life > 0.f) _remaining.push_back(life);
    }
    if (_remaining.size() >= total) _emitCarry = 0.f;
}

}  // namespace engine
