/*
 * Ages and emits particles on each update, then draws the live ones as blended quads. The model
 * holds the particles and the random draws; the node supplies the settings, the birth position and
 * the transform. A visit must come before a draw, because it stores the parent transform the quads
 * are placed with. Once stopped, updates also count the time towards self-removal.
 */
#include "engine/nodes/particle_emitter.h"

#include "engine/base/ref_ptr.h"
#include "engine/nodes/texture.h"
#include "engine/render/particle_texture.h"
#include "engine/render/quad.h"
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

ParticleEmitter* ParticleEmitter::createSunPreset() { return create(ParticleSettings::sunPreset()); }

ParticleEmitter* ParticleEmitter::create(const ParticleSettings& settings) {
    return createRef<ParticleEmitter>(settings);
}

bool ParticleEmitter::init(const ParticleSettings& settings) {
    if (!Node::init()) return false;
    _settings = settings;
    // Replaces the model built with the header's seed 0, so this emitter draws from its own
    // stream.
    _model = ParticleModel(nextEmitterSeed());
    scheduleUpdate();
    return true;
}

void ParticleEmitter::stop() {
    // A repeated call must not reset the count, or it would put off the removal.
    if (_stopped) return;
    _stopped = true;
    _sinceStop = 0;
}

void ParticleEmitter::update(float dt) {
    _model.advance(dt, _settings, !_stopped, getPosition());
    if (!_stopped) return;
    _sinceStop += dt;
    // The sum bounds the longest life these settings can draw: with life 1 and variance 0.5,
    // removal comes about 1.5 s after the stop.
    if (_autoRemove && _sinceStop + kTimeTolerance >= _settings.life + _settings.lifeVar) {
        // Removal may drop the last other reference, so this one keeps the object alive until the
        // call returns.
        RefPtr<ParticleEmitter> keep(this);
        removeFromParent(true);
    }
}

void ParticleEmitter::visit(RenderQueue& queue, const Affine& parentTransform) {
    _parentTransform = parentTransform;
    Node::visit(queue, parentTransform);
}

void ParticleEmitter::draw(RenderQueue& queue, const Affine&) {
    const std::vector<Particle>& particles = _model.particles();
    if (particles.empty()) return;
    const Texture* disc = particleTexture();
    const Blend blend = _settings.additive ? Blend::Additive : Blend::Normal;
    const uint8_t opacity = displayedOpacity();
    const Color3B tint = displayedColor();
    const Rect whole(Vec2::ZERO, disc ? disc->size() : Size::ZERO);
    // The particles mostly share their start colour: its tinted channels
    // are worked out again only when it changes.
    Color4F tinted(-1.f, -1.f, -1.f, 0.f);
    unsigned r = 0, g = 0, b = 0;
    for (const Particle& p : particles) {
        if (p.color.r != tinted.r || p.color.g != tinted.g || p.color.b != tinted.b) {
            tinted = p.color;
            r = unitByte(p.color.r * tint.r / 255.f);
            g = unitByte(p.color.g * tint.g / 255.f);
            b = unitByte(p.color.b * tint.b / 255.f);
        }
        // Falls in a straight line from 1 to 0: with 0.25 s left of a 1 s life, a quarter of the
        // start alpha remains.
        const float fade = p.life > 0.f ? p.remaining / p.life : 0.f;
        const Color4B color = premultipliedBytes(r, g, b, unitByte(p.color.a * fade), opacity);
        const Vec2 at = p.position();
        const float half = p.size / 2;
        // Particle positions are in the parent's space, so the node's own transform would drag the
        // trail along with the emitter.
        emitTexelRect(queue, disc, blend, _parentTransform, Rect(at.x - half, at.y - half, p.size, p.size), whole,
                      color);
    }
}

}  // namespace engine
