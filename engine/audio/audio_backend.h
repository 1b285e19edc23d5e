#pragma once
// What the audio engine asks of a sound output. Ids are the engine's; paths
// are full paths of files already checked to be PCM WAV.

#include <string>
#include <vector>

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
    // Appends to `ended` each of `ids` (sounds that do not loop) that has
    // ended, in their order: hasEnded() of each, unless an output answers the
    // whole list more cheaply.
    virtual void collectEnded(const std::vector<int>& ids, std::vector<int>& ended) {
        for (int id : ids)
            if (hasEnded(id)) ended.push_back(id);
    }
    virtual void release(int id) = 0;
};

}  // namespace engine
