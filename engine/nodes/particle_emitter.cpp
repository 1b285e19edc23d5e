#include "engine/nodes/particle_emitter.h"

#include "engine/base/ref_ptr.h"
#include "engine/scene/scheduler.h"

namespace engine {

namespace {

// Each emitter gets a seed of its own from one engine-private sequence, so
// emitters never share a stream and the game's draws are left untouched.
uint32_t nextEmitterSeed() {
    static TwisterSource seeds(0x5eed5u);
    return seeds.next();
}

}  // namespace

ParticleEmitter* ParticleEmitter::createSunPreset() {
    return create(ParticleSettings::sunPreset());
}

ParticleEmitter* ParticleEmitter::create(const ParticleSettings& settings) {
    return createRef<ParticleEmitter>(settings);
}

bool ParticleEmitter::init(const ParticleSettings& settings) {
    if (!Node::init()) return false;
    _settings = settings;
    _model = ParticleModel(nextEmitterSeed());
    scheduleUpdate();
    return true;
}

void ParticleEmitter::stop() {
    if (_stopped) return;
    _stopped = true;
    _sinceStop = 0;
}

void ParticleEmitter::update(float dt) {
    _model.advance(dt, _settings, !_stopped);
    if (!_stopped) return;
    _sinceStop += dt;
    if (_autoRemove && _sinceStop + kTimeTolerance >= _settings.life + _settings.lifeVar) {
        RefPtr<ParticleEmitter> keep(this);
        removeFromParent(true);
    }
}

}  // namespace engine
