/*
 * Finds the sample layout and the position of the samples in a WAV image held in memory, copying
 * none of them. parseWav walks the RIFF chunks in file order: the format chunk fills in and checks
 * the layout, and the first data chunk after it sets the offset, size and duration and ends the
 * walk. An image that runs out before a data chunk yields nothing.
 */
#include "engine/audio/wav.h"

#include <cstring>

namespace engine {

namespace {

uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

}  // namespace

std::optional<WavInfo> parseWav(const Bytes& bytes) {
    const size_t size = bytes.size();
    const uint8_t* b = bytes.data();
    if (size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) return std::nullopt;
    WavInfo info;
    bool haveFormat = false;
    size_t at = 12;
    // The padding after an odd last chunk can put at one past size, so the two are compared first;
    // size - at would otherwise wrap around.
    while (at <= size && size - at >= 8) {
        const uint8_t* chunk = b + at;
        const size_t declared = le32(chunk + 4);
        const size_t body = at + 8;
        const size_t available = size - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (declared < 16 || declared > available) return std::nullopt;
            const uint8_t* f = b + body;
            uint16_t format = le16(f);
            if (format == kFormatExtensible) {
                // The sub-format's first two bytes name the real format.
                if (declared < 40) return std::nullopt;
                format = le16(f + 24);
            }
            if (format != kFormatPcm) return std::nullopt;
            info.channels = le16(f + 2);
            info.sampleRate = static_cast<int>(le32(f + 4));
            info.bitsPerSample = le16(f + 14);
            const int blockAlign = le16(f + 12);
            const int bits = info.bitsPerSample;
            // The block align must match whole samples: 2 channels of 16 bits need 4. A rate too
            // large for int turns negative in the cast and fails here as well.
            if (info.channels < 1 || info.sampleRate < 1 || info.sampleRate > 1'000'000 ||
                (bits != 8 && bits != 16 && bits != 24 && bits != 32) || blockAlign != info.channels * bits / 8) {
                return std::nullopt;
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // The frame size computed next is a divisor, so the format must be known first.
            if (!haveFormat) return std::nullopt;
            const size_t frame = static_cast<size_t>(info.channels) * info.bitsPerSample / 8;
            size_t data = declared < available ? declared : available;
            // A trailing partial frame is dropped: 10 bytes of 4-byte frames leave 8.
            data -= data % frame;
            info.dataOffset = body;
            info.dataSize = data;
            info.duration = static_cast<double>(data / frame) / info.sampleRate;
            return info;
        }
        if (declared > available) break;
        at = body + declared + (declared & 1);  // chunks are padded to even sizes
    }
    return std::nullopt;
}

}  // namespace engine
