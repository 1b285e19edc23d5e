/*
 * Builds PNG, WebP and WAV data in memory from a few parameters and writes files into folders that
 * vanish with their TempDir. PNG and WebP images go through their libraries' encoders, while WAV
 * files and single PNG chunks are put together byte by byte, which lets tests make odd or
 * inconsistent ones. LogCapture replaces the process-wide log sink for as long as it lives and
 * then puts the earlier one back, so captures have to be nested.
 */
#pragma once
// Small generated media files for the engine's tests, and a temporary folder
// per test.

#include <png.h>
#include <unistd.h>
#include <webp/encode.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"

namespace engine::testing_media {

// A folder unique to the running test, removed afterwards.
class TempDir {
public:
    // Must be created while a test is running, since the name is taken from the current test. The
    // counter separates several folders within one test, and the process id separates test
    // programs running side by side.
    TempDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        static int count = 0;
        std::string name = std::string(info->test_suite_name()) + "-" + info->name() + "-" + std::to_string(++count);
        for (char& c : name) {
            // Names of parameterised tests contain slashes, which would otherwise make nested
            // folders.
            if (c == '/') c = '_';
        }
        path_ = std::filesystem::temp_directory_path() / ("pellastra-media-" + std::to_string(::getpid()) + "-" + name);
        // Clears anything left by an earlier process that had the same id.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }
    // Ends in a slash so that callers can append a file name directly.
    std::string str() const { return path_.string() + "/"; }

private:
    std::filesystem::path path_;
};

// A file of tests/engine/fixtures.
inline std::string fixture(const std::string& name) {
    // Found relative to this header's path at compile time, so the source tree must still be there
    // when the tests run.
    return (std::filesystem::path(__FILE__).parent_path() / "fixtures" / name).string();
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary, so the file is closed by the end of this statement and can be
    // read at once.
    std::ofstream(path, std::ios::binary) << bytes;
}

inline void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    writeFile(path, std::string(bytes.begin(), bytes.end()));
}

// A PNG of the given size and libpng colour type, 8 bits a channel.
inline std::vector<uint8_t> pngBytes(int w, int h, int colorType = PNG_COLOR_TYPE_RGBA, bool interlaced = false) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this point; the caller then gets an empty vector.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* o = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, colorType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    int channels = 4;
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        // Two colours are enough because the pixel bytes written below are only 0 or 1, which are
        // also valid palette indices.
        png_color palette[2] = {{0, 0, 0}, {255, 0, 0}};
        png_set_PLTE(png, info, palette, 2);
        channels = 1;
    } else if (colorType == PNG_COLOR_TYPE_GRAY) {
        channels = 1;
    } else if (colorType == PNG_COLOR_TYPE_RGB) {
        channels = 3;
    }
    png_write_info(png, info);
    std::vector<uint8_t> row(static_cast<size_t>(w) * channels);
    for (int y = 0; y < h; ++y) {
        // Alternates 0 and 1 by byte, not by pixel, and shifts by one on each row.
        for (size_t x = 0; x < row.size(); ++x) row[x] = static_cast<uint8_t>((x + y) & 1);
        // Interlaced images are not written row by row here; the loop only leaves the last row's
        // pattern behind.
        if (interlaced) continue;
        png_write_row(png, row.data());
    }
    if (interlaced) {
        // Adam7 passes over the image several times, so libpng is handed all rows together. They
        // are copies of that last row.
        std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(h), row);
        std::vector<png_bytep> pointers;
        for (auto& r : rows) pointers.push_back(r.data());
        png_write_image(png, pointers.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// One PNG chunk: its length, type, data and checksum.
inline std::string pngChunk(const char* type, const std::string& data) {
    std::string chunk;
    // PNG numbers are written high byte first: a length of 13 becomes 00 00 00 0D.
    for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<char>((data.size() >> shift) & 0xFF));
    chunk += std::string(type, 4) + data;
    // The checksum covers type and data but not the length, so it starts four bytes in and spans
    // four bytes more than the data.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(chunk.data() + 4), static_cast<uInt>(data.size() + 4));
    for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<char>((crc >> shift) & 0xFF));
    return chunk;
}

inline std::vector<uint8_t> webpBytes(int w, int h, bool lossless = true) {
    // A single value for all channels, so the pixels are slightly transparent.
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 200);
    uint8_t* encoded = nullptr;
    size_t size = lossless ? WebPEncodeLosslessRGBA(rgba.data(), w, h, w * 4, &encoded)
                           : WebPEncodeRGBA(rgba.data(), w, h, w * 4, 80.f, &encoded);
    // Copied before the encoder's buffer is released.
    std::vector<uint8_t> out(encoded, encoded + size);
    WebPFree(encoded);
    return out;
}

// Low byte first, as WAV needs: 0x1234 becomes 34 12. Higher bits are dropped.
inline void put16(std::string& s, unsigned v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
inline void put32(std::string& s, uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

// The defaults describe a tenth of a second of mono sound, 1600 bytes of samples.
struct WavSpec {
    int channels = 1;
    int rate = 8000;
    int bits = 16;
    uint32_t frames = 800;      // samples per channel
    unsigned format = 1;        // 1 PCM, 3 float, 0xFFFE extensible
    unsigned subFormat = 1;     // for extensible
    bool extraChunk = false;    // an odd-sized chunk between "fmt " and "data"
    // Wider than the header field, so -1 can mean unset while zero and the largest 32-bit size can
    // still be declared.
    int64_t declaredData = -1;  // data size written in the header, if not the real one
};

inline std::string wavBytes(const WavSpec& w) {
    // Bytes per frame across all channels: 2 for the defaults, 4 for 16-bit stereo. The byte rate
    // and the data size derive from it.
    const unsigned align = static_cast<unsigned>(w.channels * w.bits / 8);
    const uint32_t data = w.frames * align;
    std::string fmt;
    put16(fmt, w.format);
    put16(fmt, static_cast<unsigned>(w.channels));
    put32(fmt, static_cast<uint32_t>(w.rate));
    put32(fmt, static_cast<uint32_t>(w.rate) * align);
    put16(fmt, align);
    put16(fmt, static_cast<unsigned>(w.bits));
    if (w.format == 0xFFFE) {
        // The extension is 22 bytes long: 2 for the bits, 4 for the zero field, 2 for the
        // sub-format and the 14 below.
        put16(fmt, 22);
        put16(fmt, static_cast<unsigned>(w.bits));
        put32(fmt, 0);
        put16(fmt, w.subFormat);
        // The explicit length is needed because the bytes include zeros.
        fmt += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    }
    std::string body = "WAVE";
    body += "fmt ";
    put32(body, static_cast<uint32_t>(fmt.size()));
    body += fmt;
    if (w.extraChunk) {
        body += "LIST";
        // The odd size of 3 is declared although four bytes follow, so a reader that ignores the
        // padding byte misses the data chunk.
        put32(body, 3);
        body += std::string("abc\0", 4);  // padded to an even size
    }
    body += "data";
    // Only the header follows the declared size; the samples written keep their real length.
    put32(body, w.declaredData >= 0 ? static_cast<uint32_t>(w.declaredData) : data);
    body += std::string(data, '\0');
    std::string file = "RIFF";
    // Counts what comes after this field, 1636 bytes for the defaults, even when the data chunk
    // declares a false size.
    put32(file, static_cast<uint32_t>(body.size()));
    return file + body;
}

// Captures log lines while it lives.
class LogCapture {
public:
    LogCapture() {
        // The sink holds this object's address, so the capture has to stay in place while it is
        // installed.
        previous_ = setLogSink([this](const LogLine& line) { lines.push_back(line.text); });
    }
    ~LogCapture() { setLogSink(previous_); }
    // Counts lines equal to the text as a whole, not lines containing it.
    int count(const std::string& text) const {
        int n = 0;
        for (const auto& l : lines) n += l == text;
        return n;
    }
    std::vector<std::string> lines;

private:
    LogSink previous_;
};

}  // namespace engine::testing_media
