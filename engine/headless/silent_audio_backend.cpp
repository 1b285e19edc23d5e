/*
 * Plays nothing and works out from the monotonic clock whether a sound would still be running.
 * Each sound keeps its start time and length; nothing counts down, so ends are found only when
 * asked for. Stopped, released and unknown ids all count as ended.
 */
#include "engine/headless/silent_audio_backend.h"

#include "engine/base/clock.h"

namespace engine {

namespace {
constexpr double kTolerance = 1e-6;
}  // namespace

void SilentAudioBackend::preload(const std::string&, const WavInfo&) {}

void SilentAudioBackend::play(int id, const std::string&, const WavInfo& info, bool loop, float) {
    _sounds.assign(id, Sound{info.duration, loop, Clock::monotonic(), false, 0.0});
}

void SilentAudioBackend::stop(int id) { _sounds.erase(id); }
void SilentAudioBackend::stopAll() { _sounds.clear(); }

void SilentAudioBackend::pauseAll() {
    const double now = Clock::monotonic();
    for (auto& [id, s] : _sounds) {
        // A second pauseAll must not move pausedAt, or the time between the two would count as
        // played.
        if (s.paused) continue;
        s.paused = true;
        s.pausedAt = now;
    }
}

void SilentAudioBackend::resumeAll() {
    const double now = Clock::monotonic();
    for (auto& [id, s] : _sounds) {
        if (!s.paused) continue;
        s.paused = false;
        // Moves the start by the length of the pause. Started at 10, paused at 12 and resumed at
        // 15, it gets start 13, so 2 seconds have still been played.
        s.start += now - s.pausedAt;
    }
}

void SilentAudioBackend::setVolume(int, float) {}

double SilentAudioBackend::elapsed(const Sound& s) const {
    return (s.paused ? s.pausedAt : Clock::monotonic()) - s.start;
}

bool SilentAudioBackend::over(const Sound& s, double now) {
    // The tolerance absorbs rounding from a clock summed up in frame steps, which could otherwise
    // end a sound one frame late.
    return !s.loop && (s.paused ? s.pausedAt : now) - s.start + kTolerance >= s.duration;
}

bool SilentAudioBackend::hasEnded(int id) {
    auto it = _sounds.find(id);
    return it == _sounds.end() || over(it->second, Clock::monotonic());
}

void SilentAudioBackend::collectEnded(const std::vector<int>& ids, std::vector<int>& ended) {
    const double now = Clock::monotonic();
    for (int id : ids) {
        auto it = _sounds.find(id);
        if (it == _sounds.end() || over(it->second, now)) ended.push_back(id);
    }
}

void SilentAudioBackend::release(int id) { _sounds.erase(id); }

std::vector<int> SilentAudioBackend::sounding() const {
    std::vector<int> ids;
    for (const auto& [id, s] : _sounds) {
        if (!s.paused && (s.loop || elapsed(s) + kTolerance < s.duration)) ids.push_back(id);
    }
    return ids;
}

}  // namespace engine
