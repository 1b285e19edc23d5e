#include "engine/audio/audio_engine.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/platform/file_utils.h"
#include "engine/headless/silent_audio_backend.h"
#include "engine/base/log.h"

namespace engine {

namespace {

struct Sound {
    bool loop = false;
    float volume = 1.f;
};

struct State {
    SilentAudioBackend headless;
    AudioBackend* backend = &headless;
    std::map<std::string, WavInfo, std::less<>> checked;  // by full path
    std::map<int, Sound> known;
    int lastId = 0;
};

State& state() {
    static State s;
    return s;
}

float clampVolume(float v) {
    if (!(v > 0.f)) return 0.f;  // NaN too
    return v > 1.f ? 1.f : v;
}

// The file's format, read and checked on first use; nothing for a missing or
// undecodable file, which is looked at again next time.
const WavInfo* check(const std::string& fullPath, std::string_view asGiven) {
    auto& checked = state().checked;
    auto it = checked.find(fullPath);
    if (it != checked.end()) return &it->second;
    std::optional<WavInfo> info = parseWav(FileUtils::readData(fullPath));
    if (!info) {
        logMissingOnce("sound", asGiven);
        return nullptr;
    }
    return &checked.emplace(fullPath, *info).first->second;
}

}  // namespace

void AudioEngine::preload(std::string_view path) {
    if (path.empty()) return;
    std::string full = FileUtils::fullPath(path);
    const bool fresh = state().checked.count(full) == 0;
    const WavInfo* info = check(full, path);
    if (info && fresh) state().backend->preload(full, *info);
}

int AudioEngine::play(std::string_view path, bool loop, float volume) {
    if (path.empty()) return -1;
    std::string full = FileUtils::fullPath(path);
    const WavInfo* info = check(full, path);
    if (!info) return -1;
    State& s = state();
    const int id = ++s.lastId;
    const float v = clampVolume(volume);
    s.known[id] = Sound{loop, v};
    s.backend->play(id, full, *info, loop, v);
    return id;
}

void AudioEngine::stop(int id) {
    State& s = state();
    if (s.known.erase(id) == 0) return;
    s.backend->stop(id);
}

void AudioEngine::stopAll() {
    State& s = state();
    s.known.clear();
    s.backend->stopAll();
}

void AudioEngine::pauseAll() { state().backend->pauseAll(); }
void AudioEngine::resumeAll() { state().backend->resumeAll(); }

void AudioEngine::setVolume(int id, float volume) {
    State& s = state();
    auto it = s.known.find(id);
    if (it == s.known.end()) return;
    it->second.volume = clampVolume(volume);
    s.backend->setVolume(id, it->second.volume);
}

float AudioEngine::getVolume(int id) {
    auto it = state().known.find(id);
    return it == state().known.end() ? 0.f : it->second.volume;
}

bool AudioEngine::isKnown(int id) { return state().known.count(id) > 0; }

bool AudioEngine::isLoop(int id) {
    auto it = state().known.find(id);
    return it != state().known.end() && it->second.loop;
}

void AudioEngine::pollEnded() {
    State& s = state();
    std::vector<int> ended;
    for (const auto& [id, sound] : s.known) {
        if (!sound.loop && s.backend->hasEnded(id)) ended.push_back(id);
    }
    for (int id : ended) {
        s.known.erase(id);
        s.backend->release(id);
    }
}

void AudioEngine::setBackend(AudioBackend* backend) {
    State& s = state();
    AudioBackend* next = backend ? backend : &s.headless;
    if (next == s.backend) return;
    if (!s.known.empty()) s.backend->stopAll();
    s.known.clear();
    s.backend = next;
}

AudioBackend& AudioEngine::backend() { return *state().backend; }

}  // namespace engine
