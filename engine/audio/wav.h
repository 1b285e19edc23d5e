#pragma once
// PCM WAV files: the RIFF header's format and the length of the sound.

#include <cstdint>
#include <optional>

#include "engine/platform/file_utils.h"

namespace engine {

struct WavInfo {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    size_t dataOffset = 0;  // of the first sample in the file
    size_t dataSize = 0;    // whole frames only, within the file
    double duration = 0.0;  // seconds
};

// Nothing for anything but a well-formed PCM WAV (plain or extensible with a
// PCM sub-format). A data chunk that claims more bytes than the file holds is
// cut to what is there.
std::optional<WavInfo> parseWav(const Bytes& bytes);

}  // namespace engine
