// Sprites, layers and sounds in a running scene on the headless driver.

#include <gtest/gtest.h>

#include "engine/actions/actions.h"
#include "engine/audio/audio_engine.h"
#include "engine/headless/recording_audio_backend.h"
#include "engine/nodes/color_layer.h"
#include "engine/nodes/sprite.h"
#include "engine/nodes/sprite_frame_cache.h"
#include "engine/scene/event_dispatcher.h"
#include "engine/scene/event_listener.h"
#include "kernel_fixture.h"
#include "media_fixtures.h"

namespace engine {
namespace {

using namespace testing_media;

// The sprite frame cache is reached through static calls and so is shared between tests; it is
// emptied before and after each one so that no frame name carries over.
class MediaScene : public KernelTest {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        SpriteFrameCache::clear();
        // Widths of 10, 20 and 30 let a sprite's content size tell which frame it shows.
        for (int i = 0; i < 3; ++i) {
            frames.emplace_back(SpriteFrame::create(nullptr, Rect(0, 0, 10.f * (i + 1), 10.f)));
        }
    }
    void TearDown() override { SpriteFrameCache::clear(); }
    std::vector<RefPtr<Ref>> frames;
};

TEST_F(MediaScene, AnimateShowsEachFrameOnASprite) {
    struct Case {
        bool restore;
        Size sizeAtEnd;
    };
    for (const Case& c : {Case{false, {30, 10}}, Case{true, {7, 7}}}) {
        RefPtr<SpriteFrame> original(SpriteFrame::create(nullptr, Rect(0, 0, 7, 7)));
        Sprite* s = Sprite::createFromFrame(original.get());
        scene->addChild(s);
        s->runAction(Animate::create(frames, 0.1f, c.restore));
        // Frame k shows during [k·0.1, (k+1)·0.1) of the action's time.
        const struct {
            int steps;
            int frame;
        } checks[] = {{3, 0}, {9, 1}, {15, 2}};
        int stepped = 0;
        // The step counts are running totals, so stepped carries over between checks. At 60 steps
        // a second, 3, 9 and 15 steps are 0.05, 0.15 and 0.25 s, the middle of each frame's span,
        // where rounding can't tip the result.
        for (const auto& check : checks) {
            for (; stepped < check.steps; ++stepped) h.step();
            EXPECT_EQ(s->frame(), frames[check.frame].get()) << "after " << check.steps << " steps";
            EXPECT_EQ(s->getContentSize(), Size(10.f * (check.frame + 1), 10.f));
        }
        // Twenty steps, about 0.33 s, pass the 0.3 s that three frames last, so the action has
        // ended and only its final state is left.
        for (; stepped < 20; ++stepped) h.step();
        EXPECT_EQ(s->runningActionCount(), 0u);
        EXPECT_EQ(s->frame(), c.restore ? original.get() : frames.back().get());
        EXPECT_EQ(s->getContentSize(), c.sizeAtEnd);
        s->removeFromParent();
    }
}

TEST_F(MediaScene, ColorLayersFillTheScreenFadeAndLetTouchesThrough) {
    Node* below = add(nullptr, 0);
    int touched = 0;
    auto* listener = TouchListener::create();
    listener->began = [&](Touch*, Event*) {
        ++touched;
        return true;
    };
    director().dispatcher().addListener(listener, below);

    ColorLayer* dim = ColorLayer::create(Color4B(0, 0, 0, 160));
    scene->addChild(dim, 10);
    EXPECT_EQ(dim->getContentSize(), Size(720, 1280));
    EXPECT_EQ(dim->getColor(), Color3B(0, 0, 0));
    EXPECT_EQ(dim->getOpacity(), 160);
    ColorLayer* bar = ColorLayer::create(Color4B(255, 0, 0, 255), 600, 40);
    EXPECT_EQ(bar->getContentSize(), Size(600, 40));
    bar->setPosition(60, 100);
    scene->addChild(bar, 11);
    EXPECT_EQ(bar->boundingBox(), Rect(60, 100, 600, 40));  // the anchor is ignored

    dim->runAction(FadeTo::create(0.5f, 0));
    // Half of the 0.5 s fade brings 160 down to about 80; the next 0.3 s run past the end, where
    // the value has to be exact.
    h.advance(0.25);
    EXPECT_NEAR(dim->getOpacity(), 80, 3);
    h.advance(0.3);
    EXPECT_EQ(dim->getOpacity(), 0);

    // The point lies inside both layers, as the bar spans x 60..660 and y 100..140, yet the node
    // below still gets the touch.
    h.touchDown(360, 120);
    h.step();
    h.touchUp(360, 120);
    h.step();
    EXPECT_EQ(touched, 1);
}

TEST_F(MediaScene, SoundsEndInALaterInputPhaseInUnscaledTime) {
    TempDir root;
    FileUtils::setResourceRoot(root.str());
    writeFile(root.path() / "audio/wav/eff/snd05.wav", wavBytes({1, 8000, 16, 4000}));  // 0.5 s
    RecordingAudioBackend backend;
    AudioEngine::setBackend(&backend);
    director().scheduler().setTimeScale(0.25f);

    int id = -1;
    Node* n = add();
    n->scheduleOnce([&](float) { id = AudioEngine::play("audio/wav/eff/snd05.wav"); }, 0, "play");
    h.step();
    ASSERT_GE(id, 1);
    // The sound lasts 30 steps of real time. Were it slowed by the 0.25 time scale, it would still
    // be known after 120.
    for (int i = 1; i < 30; ++i) {
        h.step();
        ASSERT_TRUE(AudioEngine::isKnown(id)) << "frame " << i;
    }
    h.step();
    EXPECT_FALSE(AudioEngine::isKnown(id));

    // The backend is a local, so the engine has to drop its pointer before the test returns.
    director().scheduler().setTimeScale(1.f);
    AudioEngine::setBackend(nullptr);
}

}  // namespace
}  // namespace engine
