// libFuzzer target over the sounds: the input is a WAV file, written byte for
// byte as an effect loaded at start-up ("snd05"), an effect loaded when first
// played ("snd04") and the menu's music ("snd01"). The sound manager preloads
// them as start-up does, plays the effects (one looping) and the music
// through the engine's audio engine, and frames run (the engine notices the
// sounds that ended at each) for six seconds; then the loop and the music stop.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/AudioManager.h"
#include "engine/audio/audio_engine.h"
#include "engine/headless/harness.h"
#include "fuzz_game.h"

namespace {

constexpr int kFrames = 30;  // of 0.2 s

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzzgame::Folders& folders = fuzzgame::Start();
    fuzzgame::Reseed();
    AudioManager* audio = AudioManager::GetInstance();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const std::string& name : {audio->EffPath("snd05"), audio->EffPath("snd04"), audio->BgmPath("snd01")})
        fuzzgame::Put(folders.assets / name, bytes);
    // The sounds are checked afresh.
    fuzzgame::ForgetMissingAssets();

    engine::AudioEngine::preload(audio->EffPath("snd05"));
    engine::AudioEngine::preload(audio->BgmPath("snd01"));
    audio->playBackgroundMusic("snd01", true, 0.f, nullptr);
    audio->playEffect("snd05");
    const int loop = audio->playEffect("snd04", true);
    for (int i = 0; i < kFrames; ++i) {
        fuzzgame::Engine().step(0.2f);
        if (i == kFrames / 2) audio->playEffect("snd05");
    }
    audio->stopLoopEffect(loop);
    audio->stopBackgroundMusic(0.f, nullptr);
    return 0;
}
