/*
 * Plays music and effects by turning sound names into paths for the current format and passing
 * them to AudioEngine. One music track is tracked by bgmName and bgmId, while looping effects are
 * kept in a list of ids. The switches bgmOn, effOn and soundFullAds are tested before a sound
 * starts, and the music name is remembered even while silent. Fades run as actions on a node
 * supplied by the caller, and their last step stops or replaces the track.
 */
#include "core/AudioManager.h"

#include <algorithm>
#include <cstdio>

#include "engine/actions/action_basic.h"
#include "engine/actions/action_composite.h"
#include "engine/audio/audio_engine.h"
#include "engine/scene/node.h"

using engine::AudioEngine;

namespace {

// Must match the factor 30 in RunFade, or a fade would not last the seconds asked for.
constexpr float kFadeStep = 1.f / 30.f;

// Numbers of the effects that load when first played instead of at start.
bool loadsLate(int n) {
    static const int late[] = {4, 6, 8, 9, 13, 17, 18, 21, 22};
    return std::find(std::begin(late), std::end(late), n) != std::end(late);
}

std::string soundName(int n) {
    char name[16];
    std::snprintf(name, sizeof name, "snd%02d", n);
    return name;
}

}  // namespace

const char* AudioManager::FormatName() const {
    switch (soundFormat) {
        case 0: return "mp3";
        case 1: return "ogg";
        default: return "wav";
    }
}

std::string AudioManager::BgmPath(const std::string& name) const {
    std::string format = FormatName();
    return "audio/" + format + "/bgm/" + name + "." + format;
}

std::string AudioManager::EffPath(const std::string& name) const {
    std::string format = FormatName();
    return "audio/" + format + "/eff/" + name + "." + format;
}

// The format is set first because the paths below are built from it. Numbers 1 and 2 are music; 3
// to 42 are effects.
void AudioManager::OnCacheDataLoad() {
    soundFormat = 2;
    AudioEngine::preload(BgmPath("snd01"));
    AudioEngine::preload(BgmPath("snd02"));
    for (int n = 3; n <= 42; ++n) {
        if (!loadsLate(n)) AudioEngine::preload(EffPath(soundName(n)));
    }
}

void AudioManager::StartBgm(float volume) { bgmId = AudioEngine::play(BgmPath(bgmName), true, volume); }

void AudioManager::RunFade(float fade, engine::Node* node, bool keepVolume, void (*done)(AudioManager*)) {
    // A fade of 0.5 gives 15 steps that each lower the volume by 1/15, so a track at 1.0 ends at
    // about 0. Callers make sure fade is above zero, since it is a divisor here.
    auto steps = static_cast<unsigned>(fade * 30);
    float delta = 1.f / (fade * 30);
    auto* lower = engine::Call::create([this, delta, keepVolume] {
        float v = AudioEngine::getVolume(bgmId) - delta;
        if (keepVolume) setBgmVolume(v);
        else AudioEngine::setVolume(bgmId, v);
    });
    auto* step = engine::Sequence::create(engine::Delay::create(kFadeStep), lower);
    node->runAction(engine::Sequence::create(engine::Repeat::create(step, steps),
                                             engine::Call::create([this, done] { done(this); })));
}

void AudioManager::playBackgroundMusic(const char* name, bool /*loop*/, float fade, engine::Node* node) {
    std::string wanted = name ? name : "";
    if (AudioEngine::isLoop(bgmId) && bgmName == wanted) return;  // the same track goes on
    bgmName = wanted;
    // The name is stored before this test, so SetBgm or SetSoundFullAds can start the right track
    // later.
    if (!bgmOn || !soundFullAds) return;  // remembered; the switches start it later
    if (fade > 0 && node) {
        // bgmId still belongs to the old track during the fade; StartBgm replaces it after the
        // stop.
        RunFade(fade, node, false, [](AudioManager* self) {
            AudioEngine::stop(self->bgmId);
            self->StartBgm(1.0f);
        });
        return;
    }
    stopBackgroundMusic(0, nullptr);
    StartBgm(1.0f);
}

void AudioManager::stopBackgroundMusic(float fade, engine::Node* node) {
    if (fade > 0 && node) {
        RunFade(fade, node, true, [](AudioManager* self) { self->stopBackgroundMusic(0, nullptr); });
        return;
    }
    AudioEngine::stop(bgmId);
}

int AudioManager::playEffect(const char* name, bool loop) {
    if (!effOn || !soundFullAds) return -1;
    // Cached paths contain the format, so a change of soundFormat makes all of them stale.
    if (effPathsFormat != soundFormat) {
        effPaths.clear();
        effPathsFormat = soundFormat;
    }
    const std::string_view key = name ? name : "";
    auto path = effPaths.find(key);
    if (path == effPaths.end()) path = effPaths.emplace(std::string(key), EffPath(std::string(key))).first;
    int id = AudioEngine::play(path->second, loop, 1.0f);
    // A failed play returns -1, which stopLoopEffect reads as "all", so it is kept out of the
    // list.
    if (loop && id != -1) loopEffectIds.push_back(id);
    return id;
}

void AudioManager::stopLoopEffect(int id) {
    if (id == -1) {
        for (int looping : loopEffectIds) AudioEngine::stop(looping);
        loopEffectIds.clear();
        return;
    }
    AudioEngine::stop(id);
    auto it = std::find(loopEffectIds.begin(), loopEffectIds.end(), id);
    if (it != loopEffectIds.end()) loopEffectIds.erase(it);
}

void AudioManager::SetBgm(bool on) {
    // Without this test a repeated "on" would start a second copy of the track and lose the first
    // id.
    if (on == bgmOn) return;
    bgmOn = on;
    if (on && soundFullAds) StartBgm(bgmVolume);
    else AudioEngine::stop(bgmId);
}

void AudioManager::SetEff(bool on) { effOn = on; }

void AudioManager::SetSoundFullAds(bool allowed) {
    if (allowed == soundFullAds) return;
    soundFullAds = allowed;
    // Withdrawing permission silences effects as well as music; giving it back restarts the music
    // alone.
    if (bgmOn && allowed) StartBgm(bgmVolume);
    else AudioEngine::stopAll();
}

float AudioManager::getBgmVolume() { return AudioEngine::getVolume(bgmId); }

void AudioManager::setBgmVolume(float v) {
    AudioEngine::setVolume(bgmId, v);
    bgmVolume = v;
}
