#pragma once
// What the audio engine asks of a sound output. Ids are the engine's; paths
// are full paths of files already checked to be PCM WAV.

#include <string>

#include "engine/audio/wav.h"

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void preload(const std::string& path, const WavInfo& info) = 0;
    virtual void play(int id, const std::string& path, const WavInfo& info, bool loop, float volume) = 0;
    virtual void stop(int id) = 0;
    virtual void stopAll() = 0;
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;
    virtual void setVolume(int id, float volume) = 0;
    // Whether a sound that does not loop has played to its end; the engine
    // then forgets the id and calls release().
    virtual bool hasEnded(int id) = 0;
    virtual void release(int id) = 0;
};

}  // namespace engine
