/*
 * Notes each overridden call in one ordered list, then passes it to the silent backend, which does
 * the timing. Tests can therefore check the calls while sounds still end as they do headless.
 * Queries and release are not overridden and leave no entry.
 */
#include "engine/headless/recording_audio_backend.h"

#include "engine/platform/file_utils.h"

namespace engine {

namespace {

// Paths are recorded as the game names them, relative to the resource root.
std::string asGiven(const std::string& full) {
    // Cuts off exactly the root's characters: with root "assets/", "assets/a.wav" becomes "a.wav".
    // A path that does not start with the root, or an empty root, leaves the name whole.
    const std::string& root = FileUtils::resourceRoot();
    if (!root.empty() && full.compare(0, root.size(), root) == 0) return full.substr(root.size());
    return full;
}

}  // namespace

void RecordingAudioBackend::preload(const std::string& path, const WavInfo& info) {
    _calls.push_back({AudioCall::Op::Preload, 0, asGiven(path), false, 0.f});
    SilentAudioBackend::preload(path, info);
}

void RecordingAudioBackend::play(int id, const std::string& path, const WavInfo& info, bool loop, float volume) {
    _calls.push_back({AudioCall::Op::Play, id, asGiven(path), loop, volume});
    SilentAudioBackend::play(id, path, info, loop, volume);
}

void RecordingAudioBackend::stop(int id) {
    // Fields an operation does not use get fixed values, so entries compare predictably.
    _calls.push_back({AudioCall::Op::Stop, id, {}, false, 0.f});
    SilentAudioBackend::stop(id);
}

void RecordingAudioBackend::stopAll() {
    _calls.push_back({AudioCall::Op::StopAll, 0, {}, false, 0.f});
    SilentAudioBackend::stopAll();
}

void RecordingAudioBackend::pauseAll() {
    _calls.push_back({AudioCall::Op::PauseAll, 0, {}, false, 0.f});
    SilentAudioBackend::pauseAll();
}

void RecordingAudioBackend::resumeAll() {
    _calls.push_back({AudioCall::Op::ResumeAll, 0, {}, false, 0.f});
    SilentAudioBackend::resumeAll();
}

void RecordingAudioBackend::setVolume(int id, float volume) {
    _calls.push_back({AudioCall::Op::SetVolume, id, {}, false, volume});
    SilentAudioBackend::setVolume(id, volume);
}

}  // namespace engine
