#include <gtest/gtest.h>

#include "engine/nodes/particle_model.h"

namespace engine {
namespace {

void run(ParticleModel& model, const ParticleSettings& settings, bool emitting, int frames) {
    for (int i = 0; i < frames; ++i) model.advance(1.f / 60, settings, emitting);
}

TEST(ParticleModel, CountFollowsRateAndLifeIsCappedAndDrainsWithinTheLongestLife) {
    ParticleSettings trail = ParticleSettings::sunPreset();
    EXPECT_EQ(trail.totalParticles, 350);
    EXPECT_FLOAT_EQ(trail.emissionRate, 350.f);

    // A slow grey trail: 10 per second living 0.5 s keeps about 5 alive.
    trail.emissionRate = 10.f;
    trail.life = 0.5f;
    trail.lifeVar = 0.f;
    ParticleModel slow(1);
    run(slow, trail, true, 120);
    EXPECT_NEAR(static_cast<double>(slow.count()), 5.0, 1.0);

    // The full preset saturates at its total and never exceeds it.
    ParticleSettings sun = ParticleSettings::sunPreset();
    ParticleModel full(2);
    size_t peak = 0;
    for (int i = 0; i < 180; ++i) {
        full.advance(1.f / 60, sun, true);
        peak = std::max(peak, full.count());
    }
    EXPECT_LE(peak, 350u);
    EXPECT_GE(peak, 300u);

    // Stopped, every particle is gone once life + variance has passed.
    run(full, sun, false, 45);
    EXPECT_GT(full.count(), 0u);
    run(full, sun, false, 45);
    EXPECT_EQ(full.count(), 0u);

    // Lowering the total drops the surplus at once.
    ParticleModel shrink(3);
    run(shrink, sun, true, 60);
    sun.totalParticles = 10;
    shrink.advance(1.f / 60, sun, true);
    EXPECT_LE(shrink.count(), 10u);
}

TEST(ParticleModel, ParticlesWithoutSpeedStayAtTheirBirthAndTheDrawsStayInStep) {
    // The grey trail: no speed, sizes varied after the direction is drawn.
    ParticleSettings still = ParticleSettings::sunPreset();
    still.speed = 0.f;
    still.speedVar = 0.f;
    ParticleSettings moving = still;
    moving.speed = 40.f;
    ParticleModel a(7), b(7);
    for (int i = 0; i < 30; ++i) {
        a.advance(1.f / 60, still, true, {100.f, 200.f});
        b.advance(1.f / 60, moving, true, {100.f, 200.f});
    }
    ASSERT_EQ(a.count(), b.count());
    ASSERT_GT(a.count(), 100u);
    for (size_t i = 0; i < a.count(); ++i) {
        const Particle& p = a.particles()[i];
        EXPECT_EQ(p.position(), Vec2(100.f, 200.f));
        EXPECT_EQ(p.size, b.particles()[i].size);
        EXPECT_EQ(p.remaining, b.particles()[i].remaining);
    }
}

}  // namespace
}  // namespace engine
