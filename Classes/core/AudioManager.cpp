#include "core/AudioManager.h"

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

void AudioManager::OnCacheDataLoad() { soundFormat = 2; }

void AudioManager::playBackgroundMusic(const char* name, bool /*loop*/, float /*fade*/, engine::Node* /*node*/) {
    bgmName = name ? name : "";
}

void AudioManager::stopBackgroundMusic(float /*fade*/, engine::Node* /*node*/) {}

int AudioManager::playEffect(const char* /*name*/, bool /*loop*/) { return -1; }

void AudioManager::stopLoopEffect(int /*id*/) { loopEffectIds.clear(); }

void AudioManager::SetBgm(bool on) { bgmOn = on; }

void AudioManager::SetEff(bool on) { effOn = on; }

void AudioManager::SetSoundFullAds(bool allowed) { soundFullAds = allowed; }

float AudioManager::getBgmVolume() { return bgmVolume; }

void AudioManager::setBgmVolume(float v) { bgmVolume = v; }
