#pragma once
// The headless sound output: silent, each sound lasting its WAV length in
// unscaled time (the engine's monotonic clock). The engine's default backend.

#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/base/flat_int_map.h"

namespace engine {

class SilentAudioBackend : public AudioBackend {
public:
    void preload(const std::string& path, const WavInfo& info) override;
    void play(int id, const std::string& path, const WavInfo& info, bool loop, float volume) override;
    void stop(int id) override;
    void stopAll() override;
    void pauseAll() override;
    void resumeAll() override;
    void setVolume(int id, float volume) override;
    bool hasEnded(int id) override;
    // One look at the clock for the whole list.
    void collectEnded(const std::vector<int>& ids, std::vector<int>& ended) override;
    void release(int id) override;

    // The ids sounding now (started, not stopped, not ended, not paused).
    std::vector<int> sounding() const;

private:
    struct Sound {
        double duration = 0.0;
        bool loop = false;
        double start = 0.0;  // monotonic time of the start, moved on by pauses
        bool paused = false;
        double pausedAt = 0.0;
    };
    double elapsed(const Sound& s) const;
    static bool over(const Sound& s, double now);

    FlatIntMap<Sound> _sounds;
};

}  // namespace engine
