#include "engine/headless/recording_audio_backend.h"

#include "engine/clock.h"
#include "engine/file_utils.h"

namespace engine {

namespace {

constexpr double kTolerance = 1e-6;

// Paths are recorded as the game names them, relative to the resource root.
std::string asGiven(const std::string& full) {
    const std::string& root = FileUtils::resourceRoot();
    if (!root.empty() && full.compare(0, root.size(), root) == 0) return full.substr(root.size());
    return full;
}

}  // namespace

void RecordingAudioBackend::preload(const std::string& path, const WavInfo&) {
    _calls.push_back({AudioCall::Op::Preload, 0, asGiven(path), false, 0.f});
}

void RecordingAudioBackend::play(int id, const std::string& path, const WavInfo& info, bool loop, float volume) {
    _calls.push_back({AudioCall::Op::Play, id, asGiven(path), loop, volume});
    _sounds[id] = Sound{info.duration, loop, Clock::monotonic(), false, 0.0};
}

void RecordingAudioBackend::stop(int id) {
    _calls.push_back({AudioCall::Op::Stop, id, {}, false, 0.f});
    _sounds.erase(id);
}

void RecordingAudioBackend::stopAll() {
    _calls.push_back({AudioCall::Op::StopAll, 0, {}, false, 0.f});
    _sounds.clear();
}

void RecordingAudioBackend::pauseAll() {
    _calls.push_back({AudioCall::Op::PauseAll, 0, {}, false, 0.f});
    const double now = Clock::monotonic();
    for (auto& [id, s] : _sounds) {
        if (s.paused) continue;
        s.paused = true;
        s.pausedAt = now;
    }
}

void RecordingAudioBackend::resumeAll() {
    _calls.push_back({AudioCall::Op::ResumeAll, 0, {}, false, 0.f});
    const double now = Clock::monotonic();
    for (auto& [id, s] : _sounds) {
        if (!s.paused) continue;
        s.paused = false;
        s.start += now - s.pausedAt;
    }
}

void RecordingAudioBackend::setVolume(int id, float volume) {
    _calls.push_back({AudioCall::Op::SetVolume, id, {}, false, volume});
}

double RecordingAudioBackend::elapsed(const Sound& s) const {
    return (s.paused ? s.pausedAt : Clock::monotonic()) - s.start;
}

bool RecordingAudioBackend::hasEnded(int id) {
    auto it = _sounds.find(id);
    if (it == _sounds.end()) return true;
    const Sound& s = it->second;
    return !s.loop && elapsed(s) + kTolerance >= s.duration;
}

void RecordingAudioBackend::release(int id) { _sounds.erase(id); }

std::vector<int> RecordingAudioBackend::sounding() const {
    std::vector<int> ids;
    for (const auto& [id, s] : _sounds) {
        if (!s.paused && (s.loop || elapsed(s) + kTolerance < s.duration)) ids.push_back(id);
    }
    return ids;
}

}  // namespace engine
