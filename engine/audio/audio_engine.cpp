#include "engine/audio/audio_engine.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/base/flat_int_map.h"
#include "engine/base/log.h"
#include "engine/headless/silent_audio_backend.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/missing_assets.h"

namespace engine {

namespace {

struct Sound {
    bool loop = false;
    float volume = 1.f;
};

struct State {
    SilentAudioBackend headless;
    AudioBackend* backend = &headless;
    // What the current output was told of: the sounds read and checked, by
    // the name they are played by (under the resource root of `root`), and
    // those missing or undecodable, each looked up once.
    struct Checked {
        std::string full;
        WavInfo info;
    };
    std::map<std::string, Checked, std::less<>> checked;
    unsigned root = 0;
    MissingAssets missing;
    FlatIntMap<Sound> known;  // ids only grow: a new one goes on the end
    int lastId = 0;
    // Scratch lists of the ended-sound poll, kept to spare an allocation a frame.
    std::vector<int> polled;
    std::vector<int> ended;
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
// undecodable file, which is not looked at again until the output or the
// resource root changes.
const State::Checked* check(std::string_view path) {
    State& s = state();
    if (s.root != FileUtils::resourceRootGeneration()) {
        s.checked.clear();
        s.root = FileUtils::resourceRootGeneration();
    }
    auto it = s.checked.find(path);
    if (it != s.checked.end()) return &it->second;
    std::string full = FileUtils::fullPath(path);
    if (s.missing.contains(full)) return nullptr;
    std::optional<WavInfo> info = parseWav(FileUtils::readData(full));
    if (!info) {
        logMissingOnce("sound", path);
        s.missing.add(std::move(full));
        return nullptr;
    }
    return &s.checked.emplace(std::string(path), State::Checked{std::move(full), *info}).first->second;
}

}  // namespace

void AudioEngine::preload(std::string_view path) {
    if (path.empty()) return;
    const bool fresh = state().root != FileUtils::resourceRootGeneration() || state().checked.count(path) == 0;
    const State::Checked* sound = check(path);
    if (sound && fresh) state().backend->preload(sound->full, sound->info);
}

int AudioEngine::play(std::string_view path, bool loop, float volume) {
    if (path.empty()) return -1;
    const State::Checked* sound = check(path);
    if (!sound) return -1;
    State& s = state();
    const int id = ++s.lastId;
    const float v = clampVolume(volume);
    s.known.assign(id, Sound{loop, v});
    s.backend->play(id, sound->full, sound->info, loop, v);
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

bool AudioEngine::isKnown(int id) { return state().known.contains(id); }

bool AudioEngine::isLoop(int id) {
    auto it = state().known.find(id);
    return it != state().known.end() && it->second.loop;
}

void AudioEngine::pollEnded() {
    State& s = state();
    s.polled.clear();
    s.ended.clear();
    for (const auto& [id, sound] : s.known) {
        if (!sound.loop) s.polled.push_back(id);
    }
    if (s.polled.empty()) return;
    s.backend->collectEnded(s.polled, s.ended);
    for (int id : s.ended) {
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
    // The new output has preloaded nothing: every sound is checked again at its first use.
    s.checked.clear();
    s.missing.clear();
}

AudioBackend& AudioEngine::backend() { return *state().backend; }

}  // namespace engine
