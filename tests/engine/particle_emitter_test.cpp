#include <gtest/gtest.h>

#include "engine/base/ref_ptr.h"
#include "engine/nodes/particle_emitter.h"
#include "engine/scene/scheduler.h"
#include "fx_fixture.h"

namespace engine {
namespace {

using ParticleEmitterTest = FxTest;

TEST_F(ParticleEmitterTest, SunPresetAndSettingsReadBackExactly) {
    auto* e = ParticleEmitter::createSunPreset();
    EXPECT_EQ(e->getTotalParticles(), 350);
    EXPECT_EQ(e->getSpeed(), 20.f);
    EXPECT_EQ(e->getSpeedVar(), 5.f);
    EXPECT_EQ(e->getLife(), 1.f);
    EXPECT_EQ(e->getLifeVar(), 0.5f);
    EXPECT_EQ(e->getStartSize(), 30.f);
    EXPECT_EQ(e->getStartSizeVar(), 10.f);
    EXPECT_EQ(e->getEmissionRate(), 350.f);
    EXPECT_EQ(e->getStartColor(), Color4F(0.76f, 0.25f, 0.12f, 1.f));
    EXPECT_EQ(e->settings().angleVar, 360.f);
    EXPECT_LT(e->settings().duration, 0.f);
    EXPECT_TRUE(e->settings().additive);

    // The trail looks the game switches between, compared as it compares them.
    const Color4F grey(0.56f, 0.56f, 0.56f, 1.f);
    e->setSpeed(0.f);
    e->setSpeedVar(0.f);
    e->setLife(0.5f);
    e->setLifeVar(0.f);
    e->setStartSize(20.f);
    e->setStartSizeVar(0.f);
    e->setEmissionRate(10.f);
    e->setTotalParticles(40);
    e->setStartColor(grey);
    // Equality is exact, so the setter must keep the channels unrounded: 0.56 held as a byte would
    // be 142.8 of 255 and come back changed.
    EXPECT_TRUE(e->getStartColor() == grey);
    EXPECT_FALSE(e->getStartColor() == Color4F(0.12f, 0.25f, 0.76f, 1.f));
    EXPECT_EQ(e->getLife(), 0.5f);
    EXPECT_EQ(e->getEmissionRate(), 10.f);
    EXPECT_EQ(e->getTotalParticles(), 40);
    EXPECT_EQ(e->getSpeed(), 0.f);
    EXPECT_EQ(e->getStartSize(), 20.f);
}

TEST_F(ParticleEmitterTest, AutoRemoveAtLifePlusVarianceOfScaledTimeSinceTheStop) {
    // life 0.2 + 0.1 under a time scale of 0.5: 36 frames after the stop.
    auto* e = ParticleEmitter::createSunPreset();
    e->setLife(0.2f);
    e->setLifeVar(0.1f);
    // Watches the emitter without keeping it alive, so a null result later means it was really
    // freed.
    WeakRef<ParticleEmitter> weak(e);
    scene->addChild(e, 2);
    h.stepFrames(30);
    EXPECT_GT(e->particleCount(), 0u);
    scheduler().setTimeScale(0.5f);
    e->stop();
    e->setAutoRemove(true);
    h.stepFrames(35);
    // 35 frames at half speed make 35/120 = 0.292 s, just short of 0.3 s; the next frame reaches
    // it.
    ASSERT_EQ(e->getParent(), scene);
    EXPECT_FALSE(e->isActive());
    h.step();
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 1u);  // the camera only
}

TEST_F(ParticleEmitterTest, HeldOrNotAutoRemovedEmittersStayAndRemovalAtOnceIsSafe) {
    auto* held = ParticleEmitter::createSunPreset();  // life 1 + 0.5: 90 frames
    auto* kept = ParticleEmitter::createSunPreset();
    auto* early = ParticleEmitter::createSunPreset();
    for (auto* e : {held, kept, early}) scene->addChild(e);
    WeakRef<ParticleEmitter> heldWeak(held), earlyWeak(early);
    held->stop();
    held->setAutoRemove(true);
    kept->stop();
    early->stop();
    early->setAutoRemove(true);
    h.stepFrames(60);
    early->removeFromParent();  // before its time: gone, and nothing fires later
    SchedulerPauseSet paused = scheduler().pauseAllTargetsWithMinPriority(-1);
    EXPECT_TRUE(paused.contains(held));
    h.stepFrames(200);
    EXPECT_EQ(held->getParent(), scene);  // held time does not count
    scheduler().resumeTargets(paused);
    h.stepFrames(29);
    EXPECT_EQ(held->getParent(), scene);
    h.step();
    EXPECT_EQ(heldWeak.get(), nullptr);
    EXPECT_EQ(earlyWeak.get(), nullptr);
    h.stepFrames(200);
    EXPECT_EQ(kept->getParent(), scene);
    EXPECT_EQ(kept->particleCount(), 0u);
}

}  // namespace
}  // namespace engine
