#pragma once
// The headless sound output with every call recorded, for tests.

#include <string>
#include <vector>

#include "engine/headless/silent_audio_backend.h"

namespace engine {

struct AudioCall {
    enum class Op { Preload, Play, Stop, StopAll, PauseAll, ResumeAll, SetVolume };
    Op op = Op::Play;
    int id = 0;          // Play, Stop, SetVolume
    std::string path;    // Preload, Play: relative to the resource root when under it
    bool loop = false;   // Play
    float volume = 0.f;  // Play, SetVolume
};

class RecordingAudioBackend : public SilentAudioBackend {
public:
    void preload(const std::string& path, const WavInfo& info) override;
    void play(int id, const std::string& path, const WavInfo& info, bool loop, float volume) override;
    void stop(int id) override;
    void stopAll() override;
    void pauseAll() override;
    void resumeAll() override;
    void setVolume(int id, float volume) override;

    const std::vector<AudioCall>& calls() const { return _calls; }
    void clearCalls() { _calls.clear(); }

private:
    std::vector<AudioCall> _calls;
};

}  // namespace engine
