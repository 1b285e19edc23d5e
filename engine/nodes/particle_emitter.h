#pragma once
// A particle emitter node. Its particles are born where the emitter is, in
// its parent's space, and stay there as the emitter moves (a trail); each is
// a soft disc of its start size and colour that fades out over its life. Its own priority-0
// update drives it, so pause sets and the time scale apply; it draws from a
// random generator of its own.
//
// After stop() it emits no more; with auto-remove set it removes itself
// (with cleanup) at the first update at which the time since the stop
// reaches life + life variance. It may also be removed at any time.

#include <cstdint>

#include "engine/base/affine.h"
#include "engine/nodes/particle_model.h"
#include "engine/scene/node.h"

namespace engine {

class ParticleEmitter : public Node {
public:
    static ParticleEmitter* createSunPreset();
    static ParticleEmitter* create(const ParticleSettings& settings);
    bool init(const ParticleSettings& settings);

    void setSpeed(float v) { _settings.speed = v; }
    float getSpeed() const { return _settings.speed; }
    void setSpeedVar(float v) { _settings.speedVar = v; }
    float getSpeedVar() const { return _settings.speedVar; }
    void setLife(float seconds) { _settings.life = seconds; }
    float getLife() const { return _settings.life; }
    void setLifeVar(float seconds) { _settings.lifeVar = seconds; }
    float getLifeVar() const { return _settings.lifeVar; }
    void setStartSize(float v) { _settings.startSize = v; }
    float getStartSize() const { return _settings.startSize; }
    void setStartSizeVar(float v) { _settings.startSizeVar = v; }
    float getStartSizeVar() const { return _settings.startSizeVar; }
    void setEmissionRate(float perSecond) { _settings.emissionRate = perSecond; }
    float getEmissionRate() const { return _settings.emissionRate; }
    void setTotalParticles(int total) { _settings.totalParticles = total; }
    int getTotalParticles() const { return _settings.totalParticles; }
    void setStartColor(const Color4F& color) { _settings.startColor = color; }
    const Color4F& getStartColor() const { return _settings.startColor; }
    const ParticleSettings& settings() const { return _settings; }

    // Ends the emission; the particles already out live their life.
    void stop();
    bool isActive() const { return !_stopped; }
    void setAutoRemove(bool autoRemove) { _autoRemove = autoRemove; }
    bool isAutoRemove() const { return _autoRemove; }
    size_t particleCount() const { return _model.count(); }
    const ParticleModel& model() const { return _model; }

    void update(float dt) override;
    void visit(RenderQueue& queue, const Affine& parentTransform) override;
    void draw(RenderQueue& queue, const Affine& transform) override;

private:
    ParticleSettings _settings;
    bool _stopped = false;
    bool _autoRemove = false;
    double _sinceStop = 0;
    Affine _parentTransform;  // of the visit under way
    ParticleModel _model{0};  // last: its generators' states are large
};

}  // namespace engine
