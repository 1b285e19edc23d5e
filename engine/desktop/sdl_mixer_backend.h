#pragma once
// The desktop's sound output on SDL2_mixer: each sound plays on a mixer
// channel of its own (effects and music together), decoded once per file.
// The end of a sound is reported by the mixer's thread and handed over
// under a lock.

#include <map>
#include <mutex>
#include <set>
#include <string>

#include "engine/audio/audio_backend.h"

struct Mix_Chunk;

namespace engine {

class SdlMixerBackend : public AudioBackend {
public:
    // Opens the audio device; isOpen() tells whether it worked (otherwise
    // every sound ends at once, silently).
    SdlMixerBackend();
    ~SdlMixerBackend() override;
    SdlMixerBackend(const SdlMixerBackend&) = delete;
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;
    bool isOpen() const { return _open; }

    void preload(const std::string& path, const WavInfo& info) override;
    void play(int id, const std::string& path, const WavInfo& info, bool loop, float volume) override;
    void stop(int id) override;
    void stopAll() override;
    void pauseAll() override;
    void resumeAll() override;
    void setVolume(int id, float volume) override;
    bool hasEnded(int id) override;
    void release(int id) override;

private:
    Mix_Chunk* chunk(const std::string& path);
    static void channelFinished(int channel);

    bool _open = false;
    std::map<std::string, Mix_Chunk*> _chunks;
    std::map<int, int> _channelOf;  // id → channel
    std::map<int, int> _idOn;       // channel → id
    std::mutex _lock;               // guards _finished
    std::set<int> _finished;        // channels whose sound ended
};

}  // namespace engine
