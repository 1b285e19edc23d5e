/*
 * Tests the WAV header parser and then AudioEngine, which hands out sound ids, tracks which sounds
 * are still known and passes accepted requests to a backend. The fixture replaces the clock and
 * the backend, so time moves only when a test advances it and the calls reaching the output can be
 * read back. Sounds end in two steps: the clock passes their length, then pollEnded() notices it.
 * The engine's state is static and outlives a single test, so backends and clocks owned by a test
 * have to be taken out again before they are destroyed. The last test checks what carries over
 * from one harness to the next run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/audio/audio_engine.h"
#include "engine/audio/wav.h"
#include "engine/base/clock.h"
#include "engine/headless/harness.h"
#include "engine/headless/headless_loop.h"
#include "engine/headless/recording_audio_backend.h"
#include "engine/headless/silent_audio_backend.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/application.h"
#include "engine/scene/director.h"
#include "media_fixtures.h"

namespace engine {
namespace {

using namespace testing_media;
using Op = AudioCall::Op;

Bytes asBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(Wav, ReadsPcmHeadersAndTheirLength) {
    struct Case {
        const char* what;
        WavSpec wav;
        double duration;
    };
    // The fourth WavSpec value counts frames, not single samples, so the length is that value over
    // the rate whatever the channel count: 441 / 44100 = 0.01 s. In the last two rows the declared
    // data size exceeds the bytes present, and the length comes from what is there: 100 / 1000 =
    // 0.1 s and 300 / 1000 = 0.3 s.
    const Case cases[] = {
        {"mono 16-bit", {1, 8000, 16, 4000}, 0.5},
        {"stereo 8-bit", {2, 22050, 8, 22050}, 1.0},
        {"24-bit", {1, 48000, 24, 12000}, 0.25},
        {"extensible pcm", {2, 44100, 16, 441, 0xFFFE, 1}, 0.01},
        {"odd chunk before the data", {1, 1000, 16, 250, 1, 1, true}, 0.25},
        {"no samples", {1, 8000, 16, 0}, 0.0},
        {"data longer than the file", {1, 1000, 16, 100, 1, 1, false, 1'000'000}, 0.1},
        {"streamed, size unknown", {1, 1000, 16, 300, 1, 1, false, 0xFFFFFFFF}, 0.3},
    };
    for (const Case& c : cases) {
        std::optional<WavInfo> info = parseWav(asBytes(wavBytes(c.wav)));
        ASSERT_TRUE(info) << c.what;
        EXPECT_NEAR(info->duration, c.duration, 1e-9) << c.what;
        EXPECT_EQ(info->channels, c.wav.channels) << c.what;
        EXPECT_EQ(info->sampleRate, c.wav.rate) << c.what;
    }
}

TEST(Wav, RefusesAnythingButPcm) {
    std::string good = wavBytes({});
    std::string badAlign = good;
    // Offset 32 is the low byte of the block align field in a plain 16-byte fmt chunk, which
    // starts its fields at offset 20.
    badAlign[32] = 3;  // block align that matches no sample layout
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The rows that cut `good` depend on its layout: 12 bytes of RIFF header, then a 24-byte fmt
    // chunk that ends at 36, where the data chunk begins. Cutting at 30 therefore lands inside
    // fmt, and cutting at 36 keeps fmt whole but drops the data.
    const Case cases[] = {
        {"empty", ""},
        {"riff header only", good.substr(0, 12)},
        {"cut inside fmt", good.substr(0, 30)},
        {"no data chunk", good.substr(0, 36)},
        {"not wave",
         "RIFF\x04\x00\x00\x00"
         "AVI "},
        {"float samples", wavBytes({1, 8000, 32, 10, 3})},
        {"extensible float", wavBytes({1, 8000, 32, 10, 0xFFFE, 3})},
        {"12-bit", wavBytes({1, 8000, 12, 10})},
        {"no channels", wavBytes({0, 8000, 16, 10})},
        {"block align", badAlign},
    };
    for (const Case& c : cases) EXPECT_FALSE(parseWav(asBytes(c.bytes))) << c.what;
}

// Gives each test its own resource folder, a clock standing still and a backend that records
// calls. Clock and AudioEngine are handed pointers to members of this fixture, so the members must
// stay alive until TearDown() has run.
class Audio : public ::testing::Test {
protected:
    void SetUp() override {
        // Setting the root also makes the engine forget files it looked for in vain, so a miss in
        // an earlier test does not affect this one.
        FileUtils::setResourceRoot(root.str());
        writeFile(root.path() / "audio/wav/eff/snd05.wav", wavBytes({1, 8000, 16, 4000}));   // 0.5 s
        writeFile(root.path() / "audio/wav/bgm/snd01.wav", wavBytes({2, 8000, 16, 16000}));  // 2 s
        Clock::setSource(&clock);
        AudioEngine::setBackend(&backend);
    }
    void TearDown() override {
        // Both pointers are withdrawn here, while the backend and clock members still exist.
        AudioEngine::setBackend(nullptr);
        Clock::setSource(nullptr);
    }
    // One frame: time moves on, then the input phase notices ended sounds.
    void frame(double seconds) {
        // The clock has to move before the poll; the other way round an end would be noticed one
        // frame late.
        clock.advance(seconds);
        AudioEngine::pollEnded();
    }
    TempDir root;
    ManualClock clock;
    RecordingAudioBackend backend;
};

TEST_F(Audio, IdsAreFreshAndFailuresPlayNothing) {
    writeFile(root.path() / "audio/empty.wav", std::string());
    writeFile(root.path() / "audio/float.wav", wavBytes({1, 8000, 32, 10, 3}));
    writeFile(root.path() / "audio/text.wav", std::string("not a sound"));
    // Besides absent and malformed files the list holds a folder, "audio", which must fail in the
    // same way. Each name is tried twice to show that the loop and volume arguments make no
    // difference.
    for (const char* bad : {"", "audio/absent.wav", "audio/empty.wav", "audio/float.wav", "audio/text.wav", "audio"}) {
        EXPECT_EQ(AudioEngine::play(bad), -1) << bad;
        EXPECT_EQ(AudioEngine::play(bad, true, 0.5f), -1) << bad;
    }
    // Failures are caught before the backend is involved, so it sees no call at all.
    EXPECT_TRUE(backend.calls().empty());

    int first = AudioEngine::play("audio/wav/eff/snd05.wav");
    int second = AudioEngine::play("audio/wav/eff/snd05.wav");
    AudioEngine::stop(second);
    int third = AudioEngine::play("audio/wav/bgm/snd01.wav", true);
    EXPECT_GE(first, 1);
    EXPECT_GT(second, first);
    EXPECT_GT(third, second);
    // The calls are play, play, stop, play, which puts the third sound at index 3. Its id is above
    // the second one's although that sound was stopped: ids are not reused.
    ASSERT_EQ(backend.calls().size(), 4u);
    const AudioCall& play = backend.calls()[3];
    EXPECT_EQ(play.op, Op::Play);
    EXPECT_EQ(play.id, third);
    EXPECT_EQ(play.path, "audio/wav/bgm/snd01.wav");
    EXPECT_TRUE(play.loop);
    EXPECT_FLOAT_EQ(play.volume, 1.f);
}

TEST_F(Audio, VolumesAreClampedAndUnknownIdsAreIgnored) {
    struct Case {
        float given, kept;
    };
    // NaN counts as silence. It needs a row of its own because comparisons with NaN are false, so
    // a clamp written as two comparisons could let it through.
    const Case cases[] = {{0.25f, 0.25f}, {1.5f, 1.f}, {-0.5f, 0.f},
                          {0.f, 0.f},     {1.f, 1.f},  {std::numeric_limits<float>::quiet_NaN(), 0.f}};
    for (const Case& c : cases) {
        int id = AudioEngine::play("audio/wav/eff/snd05.wav", false, c.given);
        EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), c.kept) << c.given;
        // The backend receives the clamped volume, not the one the caller gave.
        EXPECT_FLOAT_EQ(backend.calls().back().volume, c.kept) << c.given;
        // Takes the setter through the same limits: -0.5 becomes 0.5 and is kept, 0.25 becomes
        // 1.25 and is cut to 1, and NaN stays NaN and gives 0.
        AudioEngine::setVolume(id, 1.f + c.given);
        EXPECT_FLOAT_EQ(AudioEngine::getVolume(id),
                        std::isnan(c.given) ? 0.f : std::min(1.f, std::max(0.f, 1.f + c.given)));
    }
    // Drops the plays and volume changes made above, so the final check covers the unknown ids
    // alone.
    backend.clearCalls();
    // -1 is what play() returns on failure, so a caller may pass a failed result straight on to
    // these methods.
    for (int unknown : {-1, 0, 99999}) {
        AudioEngine::setVolume(unknown, 0.5f);
        AudioEngine::stop(unknown);
        EXPECT_FLOAT_EQ(AudioEngine::getVolume(unknown), 0.f);
        EXPECT_FALSE(AudioEngine::isKnown(unknown));
        EXPECT_FALSE(AudioEngine::isLoop(unknown));
    }
    EXPECT_TRUE(backend.calls().empty());
}

TEST_F(Audio, ASoundIsKnownUntilItsEndIsNoticedOrItIsStopped) {
    int effect = AudioEngine::play("audio/wav/eff/snd05.wav");  // 0.5 s
    int music = AudioEngine::play("audio/wav/bgm/snd01.wav", true);
    int stopped = AudioEngine::play("audio/wav/bgm/snd01.wav");
    AudioEngine::stop(stopped);
    EXPECT_FALSE(AudioEngine::isKnown(stopped));
    EXPECT_TRUE(AudioEngine::isLoop(music));
    EXPECT_FALSE(AudioEngine::isLoop(effect));

    // The end is noticed only when the input phase polls, not when time passes.
    clock.advance(0.6);
    EXPECT_TRUE(AudioEngine::isKnown(effect));
    AudioEngine::pollEnded();
    EXPECT_FALSE(AudioEngine::isKnown(effect));
    // Once forgotten, a sound reads like an id that was never given out: volume 0.
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(effect), 0.f);

    // 30 frames of 1/60 s: a 0.5 s sound ends exactly at the 30th.
    int timed = AudioEngine::play("audio/wav/eff/snd05.wav");
    // Runs 29 frames, leaving the 30th for after the loop. Thirty steps of 1/60 need not add up to
    // exactly 0.5 in floating point, yet the end must be noticed neither a frame early nor a frame
    // late.
    for (int i = 1; i < 30; ++i) {
        frame(1.0 / 60);
        ASSERT_TRUE(AudioEngine::isKnown(timed)) << "frame " << i;
    }
    frame(1.0 / 60);
    EXPECT_FALSE(AudioEngine::isKnown(timed));

    // Far longer than the 2 s file: a looping sound is not ended by time, only by a stop.
    frame(100.0);
    EXPECT_TRUE(AudioEngine::isKnown(music));
    EXPECT_TRUE(AudioEngine::isLoop(music));
    AudioEngine::stopAll();
    EXPECT_FALSE(AudioEngine::isKnown(music));
    EXPECT_EQ(backend.calls().back().op, Op::StopAll);
}

TEST_F(Audio, PausedSoundsDoNotAdvance) {
    int effect = AudioEngine::play("audio/wav/eff/snd05.wav");
    // The effect has played 0.3 s of its 0.5 s here. The 5 s of pause do not count, so after the
    // resume one step of 0.1 s brings it to 0.4 and the next to 0.5, where it ends.
    frame(0.3);
    AudioEngine::pauseAll();
    frame(5.0);
    EXPECT_TRUE(AudioEngine::isKnown(effect));
    // A paused sound stays known to the engine but is not among those sounding.
    EXPECT_TRUE(backend.sounding().empty());
    // Sounds started during the pause play at once.
    int fresh = AudioEngine::play("audio/wav/eff/snd05.wav");
    EXPECT_EQ(backend.sounding(), std::vector<int>{fresh});
    AudioEngine::resumeAll();
    frame(0.1);
    EXPECT_TRUE(AudioEngine::isKnown(effect));
    frame(0.1);
    EXPECT_FALSE(AudioEngine::isKnown(effect));
    EXPECT_TRUE(AudioEngine::isKnown(fresh));
    // The sound started during the pause has run 0.1 + 0.1 s since the resume, so these 0.3 s
    // bring it to its 0.5 s.
    frame(0.3);
    EXPECT_FALSE(AudioEngine::isKnown(fresh));
}

TEST_F(Audio, PreloadIsIdempotentAndToleratesMissingFiles) {
    AudioEngine::preload("audio/wav/eff/snd05.wav");
    AudioEngine::preload("audio/wav/eff/snd05.wav");
    AudioEngine::preload("audio/wav/eff/none.wav");
    AudioEngine::preload("");
    // One call out of four: the repeated preload, the missing file and the empty name do not reach
    // the backend.
    ASSERT_EQ(backend.calls().size(), 1u);
    EXPECT_EQ(backend.calls()[0].op, Op::Preload);
    EXPECT_EQ(backend.calls()[0].path, "audio/wav/eff/snd05.wav");
    // A missing file is looked for once: one that turns up after a failed
    // preload plays once the resource root is set again, or another output.
    writeFile(root.path() / "audio/wav/eff/none.wav", wavBytes({}));
    EXPECT_EQ(AudioEngine::play("audio/wav/eff/none.wav"), -1);
    // The root is the same folder as before; the act of setting it is what clears the remembered
    // miss.
    FileUtils::setResourceRoot(root.str());
    EXPECT_GE(AudioEngine::play("audio/wav/eff/none.wav"), 1);
    EXPECT_EQ(AudioEngine::play("audio/wav/eff/late.wav"), -1);
    writeFile(root.path() / "audio/wav/eff/late.wav", wavBytes({}));
    EXPECT_EQ(AudioEngine::play("audio/wav/eff/late.wav"), -1);
    RecordingAudioBackend other;
    AudioEngine::setBackend(&other);
    EXPECT_GE(AudioEngine::play("audio/wav/eff/late.wav"), 1);
    // `other` is destroyed when the test body ends, before TearDown() runs, so the engine must let
    // go of it here.
    AudioEngine::setBackend(&backend);
}

TEST_F(Audio, SwitchingBackendsForgetsTheOldSounds) {
    int music = AudioEngine::play("audio/wav/bgm/snd01.wav", true);
    RecordingAudioBackend other;
    AudioEngine::setBackend(&other);
    // The old backend is told to stop everything before the engine turns to the new one, so no
    // sound is left running there.
    EXPECT_EQ(backend.calls().back().op, Op::StopAll);
    EXPECT_FALSE(AudioEngine::isKnown(music));
    int next = AudioEngine::play("audio/wav/bgm/snd01.wav", true);
    // The id counter belongs to the engine, not to the backend, so ids keep rising across a switch
    // and an old id cannot come to mean a new sound.
    EXPECT_GT(next, music);
    // The new backend has received just the new play: the looping music is not carried over.
    ASSERT_EQ(other.calls().size(), 1u);
    EXPECT_EQ(other.calls()[0].id, next);
    AudioEngine::setBackend(&backend);  // before `other` goes
    EXPECT_FALSE(AudioEngine::isKnown(next));
}

// A harness's clock, and the headless loop's, starts at 0 whatever ran before
// it in the process, so a sound an earlier harness left playing would end only
// once the new clock passed the old one's time: the new harness, or the loop,
// starts with none (as a new process does), on the built-in output or another.
TEST(AudioAcrossRuns, WhatComesAfterAHarnessInheritsNoSound) {
    TempDir root;
    writeFile(root.path() / "audio/wav/eff/snd05.wav", wavBytes({1, 8000, 16, 4000}));  // 0.5 s
    struct QuietApp : Application {
        bool onLaunch() override { return true; }
    };
    RecordingAudioBackend recording;
    // Covers four combinations: the built-in or the recording output, each followed by a second
    // harness or by the headless loop.
    for (AudioBackend* output : {static_cast<AudioBackend*>(nullptr), static_cast<AudioBackend*>(&recording)}) {
        for (const bool loop : {false, true}) {
            const std::string what =
                std::string(output ? "recording" : "built-in") + (loop ? ", headless loop" : ", harness");
            AudioEngine::setBackend(output);
            int effect = -1, music = -1;
            {
                testing::Harness first;
                FileUtils::setResourceRoot(root.str());
                // Puts the old clock well ahead. A 0.5 s effect started at about 100 s would end
                // at about 100.5 s, which a clock starting again at 0 would not reach for a long
                // time.
                first.clock().advance(100);
                first.step();
                effect = AudioEngine::play("audio/wav/eff/snd05.wav");
                music = AudioEngine::play("audio/wav/eff/snd05.wav", true);
                first.step();
                // Confirms that both sounds are alive when the first harness goes; otherwise
                // finding them gone later would prove nothing.
                ASSERT_TRUE(AudioEngine::isKnown(effect));
                ASSERT_TRUE(AudioEngine::isKnown(music));
            }
            // What the next one's first frame finds.
            bool effectKnown = true, musicKnown = true, sounding = true;
            auto look = [&] {
                effectKnown = AudioEngine::isKnown(effect);
                musicKnown = AudioEngine::isKnown(music);
                // The cast to a reference throws std::bad_cast for an unrelated type, so both
                // outputs used here have to be SilentAudioBackend objects.
                sounding = !dynamic_cast<SilentAudioBackend&>(AudioEngine::backend()).sounding().empty();
            };
            if (loop) {
                QuietApp app;
                // With a budget of one frame, the callback looks at the state that the first frame
                // finds.
                EXPECT_EQ(runHeadless(app, 1,
                                      [&](long) {
                                          look();
                                          return true;
                                      }),
                          0)
                    << what;
            } else {
                testing::Harness second;
                second.step();
                look();
            }
            EXPECT_FALSE(effectKnown) << what;
            EXPECT_FALSE(musicKnown) << what;
            EXPECT_FALSE(sounding) << what;
            // The ids stay fresh.
            EXPECT_GT(AudioEngine::play("audio/wav/eff/snd05.wav"), music) << what;
            // Ends the sound just played, so that the next combination starts with none of this
            // one's.
            AudioEngine::stopAll();
        }
    }
    // `recording` is a local, so the engine goes back to the built-in output before it is
    // destroyed.
    AudioEngine::setBackend(nullptr);
    Director::instance().reset();
}

}  // namespace
}  // namespace engine
