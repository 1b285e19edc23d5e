/*
 * Checks AudioManager through the calls it makes on a recording backend. The fixture installs that
 * backend and writes short sound files; each test drives the manager, then compares the recorded
 * calls as text. Reading the record with calls() also empties it, so an expected list covers just
 * the span since the previous read, and an extra or reordered call fails the comparison. The fade
 * test adds a harness and a running scene to move time forward.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "core/AudioManager.h"
#include "core_fixture.h"
#include "engine/audio/audio_engine.h"
#include "engine/headless/harness.h"
#include "engine/headless/recording_audio_backend.h"
#include "engine/media_fixtures.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"

namespace coretest {
namespace {

using Op = engine::AudioCall::Op;

class Sound : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        engine::AudioEngine::setBackend(&backend);
        // Each name from snd01 to snd42 exists both as music and as an effect, so a test can use
        // any of them either way; a name outside that range stands for an absent file.
        for (int n = 1; n <= 42; ++n) {
            char name[16];
            std::snprintf(name, sizeof name, "snd%02d", n);
            const std::string wav = engine::testing_media::wavBytes({1, 8000, 16, 8000});  // 1 s
            engine::testing_media::writeFile(assets / audio->BgmPath(name), wav);
            engine::testing_media::writeFile(assets / audio->EffPath(name), wav);
        }
    }
    void TearDown() override {
        // The backend is a member of the fixture, so the engine has to let go of its pointer
        // before the fixture is destroyed.
        engine::AudioEngine::setBackend(nullptr);
        CoreTest::TearDown();
    }
    // The calls since the last look, as "op path-or-id".
    std::vector<std::string> calls() {
        std::vector<std::string> out;
        for (const auto& c : backend.calls()) {
            switch (c.op) {
                case Op::Preload: out.push_back("preload " + c.path); break;
                case Op::Play:
                    out.push_back(std::string(c.loop ? "loop " : "play ") + c.path + " " + fmt(c.volume));
                    break;
                case Op::Stop: out.push_back("stop " + std::to_string(c.id)); break;
                case Op::StopAll: out.push_back("stopAll"); break;
                case Op::SetVolume: out.push_back("volume " + std::to_string(c.id) + " " + fmt(c.volume)); break;
                // Operations without a case still leave an entry, so an unexpected one breaks the
                // comparison instead of passing unnoticed.
                default: out.push_back("other"); break;
            }
        }
        // Emptying the record here is also why some tests call calls() and ignore the result: it
        // discards the setup's calls.
        backend.clearCalls();
        return out;
    }
    // Two decimals hide float rounding, so 0.4f compares as 0.40.
    static std::string fmt(float v) {
        char text[16];
        std::snprintf(text, sizeof text, "%.2f", v);
        return text;
    }

    engine::RecordingAudioBackend backend;
    AudioManager* audio = TemplateSingleton<AudioManager>::GetInstance();
};

using Calls = std::vector<std::string>;

TEST_F(Sound, PreloadsTheMusicAndTheFrequentEffects) {
    audio->OnCacheDataLoad();
    Calls expected = {"preload audio/wav/bgm/snd01.wav", "preload audio/wav/bgm/snd02.wav"};
    for (int n : {3,  5,  7,  10, 11, 12, 14, 15, 16, 19, 20, 23, 24, 25, 26, 27,
                  28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42}) {
        char path[40];
        std::snprintf(path, sizeof path, "preload audio/wav/eff/snd%02d.wav", n);
        expected.push_back(path);
    }
    EXPECT_EQ(calls(), expected);
    // Guards the list above against a slip in editing: 2 music tracks and 31 effects, 33 entries.
    EXPECT_EQ(expected.size(), 2u + 31u);
}

TEST_F(Sound, MusicLoopsOneTrackAndObeysItsSwitch) {
    // The second argument is false here and true further down, yet both starts are recorded as
    // looping.
    audio->playBackgroundMusic("snd01", false, 0, nullptr);
    const int first = audio->bgmId;
    EXPECT_GE(first, 1);
    EXPECT_EQ(calls(), (Calls{"loop audio/wav/bgm/snd01.wav 1.00"}));
    audio->playBackgroundMusic("snd01", true, 0, nullptr);
    EXPECT_TRUE(calls().empty());  // the same track goes on
    audio->stopBackgroundMusic(0, nullptr);
    EXPECT_EQ(audio->bgmName, "snd01");
    // The name is still snd01 after the stop, but the track must start again: a matching name
    // alone is no reason to skip the start.
    audio->playBackgroundMusic("snd01", true, 0, nullptr);
    EXPECT_EQ(calls(), (Calls{"stop " + std::to_string(first), "loop audio/wav/bgm/snd01.wav 1.00"}));

    audio->setBgmVolume(0.4f);
    audio->SetBgm(false);
    audio->playBackgroundMusic("snd02", true, 0, nullptr);
    // No line for snd02 appears, as music is off. The expected text reads bgmId after the stop, so
    // the id has to outlast both the switch and the silent start.
    EXPECT_EQ(calls(),
              (Calls{"volume " + std::to_string(audio->bgmId) + " 0.40", "stop " + std::to_string(audio->bgmId)}));
    // Switching off twice must record nothing; the list checked after the next line covers this
    // call too.
    audio->SetBgm(false);
    audio->SetBgm(true);  // starts the remembered track at the volume last set
    EXPECT_EQ(calls(), (Calls{"loop audio/wav/bgm/snd02.wav 0.40"}));
    audio->SetBgm(true);
    EXPECT_TRUE(calls().empty());
}

TEST_F(Sound, FullScreenAdSilencesEverythingAndRestoresOnlyTheMusic) {
    audio->playBackgroundMusic("snd01", true, 0, nullptr);
    int loop = audio->playEffect("snd07", true);
    EXPECT_GE(audio->playEffect("snd05", false), 1);
    calls();
    audio->SetSoundFullAds(false);
    EXPECT_EQ(calls(), (Calls{"stopAll"}));
    EXPECT_TRUE(backend.sounding().empty());
    EXPECT_EQ(audio->playEffect("snd05", false), -1);
    audio->playBackgroundMusic("snd02", true, 0, nullptr);  // remembered only
    audio->SetSoundFullAds(false);
    EXPECT_TRUE(calls().empty());
    audio->SetSoundFullAds(true);
    EXPECT_EQ(calls(), (Calls{"loop audio/wav/bgm/snd02.wav 1.00"}));
    // The looping effect started earlier is gone for good: the music is the one sound left.
    EXPECT_EQ(backend.sounding(), (std::vector<int>{audio->bgmId}));
    EXPECT_NE(audio->bgmId, loop);

    // With music off the ad's end brings nothing back.
    audio->SetBgm(false);
    audio->SetSoundFullAds(false);
    // Drops what the ad's start recorded, so the stopAll expected below belongs to its end alone,
    // with no loop line after it.
    calls();
    audio->SetSoundFullAds(true);
    EXPECT_EQ(calls(), (Calls{"stopAll"}));
}

TEST_F(Sound, EffectsObeyTheirSwitchAndLoopingOnesAreTracked) {
    int a = audio->playEffect("snd10", true);
    int b = audio->playEffect("snd11", true);
    int once = audio->playEffect("snd05", false);
    EXPECT_EQ(calls(), (Calls{"loop audio/wav/eff/snd10.wav 1.00", "loop audio/wav/eff/snd11.wav 1.00",
                              "play audio/wav/eff/snd05.wav 1.00"}));
    // Looping ids are kept in starting order, and the one-shot effect is not among them.
    EXPECT_EQ(audio->loopEffectIds, (std::vector<int>{a, b}));
    audio->stopLoopEffect(a);
    EXPECT_EQ(audio->loopEffectIds, (std::vector<int>{b}));
    audio->stopLoopEffect(once);  // not a looping one: stopped, the list unchanged
    EXPECT_EQ(audio->loopEffectIds, (std::vector<int>{b}));
    // -1 stops whatever is still tracked. Only b is left by now, so the three stops come out as a,
    // once, b; repeated on an empty list it records nothing.
    audio->stopLoopEffect(-1);
    EXPECT_TRUE(audio->loopEffectIds.empty());
    EXPECT_EQ(calls(),
              (Calls{"stop " + std::to_string(a), "stop " + std::to_string(once), "stop " + std::to_string(b)}));
    audio->stopLoopEffect(-1);
    EXPECT_TRUE(calls().empty());

    // A failed start gives -1, and that value must not enter the list of looping ids.
    EXPECT_EQ(audio->playEffect("missing", true), -1);
    EXPECT_TRUE(audio->loopEffectIds.empty());

    audio->SetEff(false);
    EXPECT_EQ(audio->playEffect("snd05", false), -1);
    audio->SetEff(true);
    EXPECT_GE(audio->playEffect("snd05", false), 1);
}

TEST_F(Sound, MusicFadesOutInThirtyStepsOverOneSecond) {
    engine::testing::HarnessOptions options;
    options.writablePath = writable.string();
    engine::testing::Harness h(options);
    engine::Scene* scene = engine::Scene::create();
    // The fade is handed this scene, so the scene has to be running for the steps to advance with
    // the harness's time.
    engine::Director::instance().runFirstScene(scene);
    h.stepFrames(1);

    audio->playBackgroundMusic("snd01", true, 0, nullptr);
    const int music = audio->bgmId;
    calls();
    audio->stopBackgroundMusic(1.0f, scene);
    h.advance(0.5);
    // Halfway, about 15 of the 30 steps are done, leaving 0.5. One step is 1/30, roughly 0.033, so
    // the tolerance of 0.04 allows for being one step off.
    EXPECT_NEAR(engine::AudioEngine::getVolume(music), 0.5f, 0.04f);
    EXPECT_TRUE(engine::AudioEngine::isKnown(music));
    // Brings the total to 1.02 seconds, just past the fade's end, so the last step and the stop
    // have both run.
    h.advance(0.52);
    EXPECT_FALSE(engine::AudioEngine::isKnown(music));
    const Calls fade = calls();
    // 30 volume changes and the final stop.
    ASSERT_EQ(fade.size(), 31u);
    EXPECT_EQ(fade.back(), "stop " + std::to_string(music));
    EXPECT_NEAR(audio->bgmVolume, 0.f, 1e-4f);  // the last lowered value stays until set again

    // A fading start lowers the old track without keeping that volume, then
    // starts the new one at full volume.
    audio->bgmVolume = 0.4f;
    audio->playBackgroundMusic("snd01", true, 0, nullptr);
    const int old = audio->bgmId;
    audio->playBackgroundMusic("snd02", true, 0.5f, scene);
    // The new name is taken at once, although its track starts only after the old one has faded.
    EXPECT_EQ(audio->bgmName, "snd02");
    h.advance(1.0);
    EXPECT_FALSE(engine::AudioEngine::isKnown(old));
    EXPECT_NE(audio->bgmId, old);
    EXPECT_TRUE(engine::AudioEngine::isLoop(audio->bgmId));
    EXPECT_FLOAT_EQ(engine::AudioEngine::getVolume(audio->bgmId), 1.f);
    EXPECT_FLOAT_EQ(audio->bgmVolume, 0.4f);
    // Only the last call is compared, since the old track's start and its fade come before it in
    // the record.
    EXPECT_EQ(calls().back(), "loop audio/wav/bgm/snd02.wav 1.00");
}

}  // namespace
}  // namespace coretest
