#pragma once
// The headless sound output: silent, each sound lasting its WAV length in
// unscaled time (the engine's monotonic clock), every call recorded.

#include <map>
#include <string>
#include <vector>

#include "engine/audio_backend.h"

namespace engine {

struct AudioCall {
    enum class Op { Preload, Play, Stop, StopAll, PauseAll, ResumeAll, SetVolume };
    Op op = Op::Play;
    int id = 0;          // Play, Stop, SetVolume
    std::string path;    // Preload, Play: as given to the engine's resource root
    bool loop = false;   // Play
    float volume = 0.f;  // Play, SetVolume
};

class RecordingAudioBackend : public AudioBackend {
public:
    void preload(const std::string& path, const WavInfo& info) override;
    void play(int id, const std::string& path, const WavInfo& info, bool loop, float volume) override;
    void stop(int id) override;
    void stopAll() override;
    void pauseAll() override;
    void resumeAll() override;
    void setVolume(int id, float volume) override;
    bool hasEnded(int id) override;
    void release(int id) override;

    const std::vector<AudioCall>& calls() const { return _calls; }
    void clearCalls() { _calls.clear(); }
    // The ids sounding now (started, not stopped, not ended, not paused).
    std::vector<int> sounding() const;

private:
    struct Sound {
        double duration = 0.0;
        bool loop = false;
        double start = 0.0;     // monotonic time of the start, moved on by pauses
        bool paused = false;
        double pausedAt = 0.0;
    };
    double elapsed(const Sound& s) const;

    std::vector<AudioCall> _calls;
    std::map<int, Sound> _sounds;
};

}  // namespace engine
