/*
 * Recognises PNG and WebP data by their leading bytes, checks that the data is whole, and reads
 * its size or decodes it to RGBA. Image::loadFromBytes drives this: the format test comes first
 * because the wholeness checks rely on the minimum length it proves, and the decoders run last.
 * The old size and pixels are dropped at the start and new ones set on success, so a failed load
 * leaves an empty image.
 */
#include "engine/nodes/image.h"

#include <png.h>
#include <webp/decode.h>
#include <zlib.h>

#include <cstring>

namespace engine {

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Larger images are refused rather than decoded into gigabytes.
constexpr uint32_t kMaxSide = 16384;

bool isPng(const Bytes& b) { return b.size() >= 8 && std::memcmp(b.data(), kPngSignature, 8) == 0; }

bool isWebp(const Bytes& b) {
    // The 12-byte minimum also covers the size field that webpWhole reads.
    return b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0 && std::memcmp(b.data() + 8, "WEBP", 4) == 0;
}

uint32_t bigEndian32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

// Whether the PNG's chunks are all there, from IHDR to IEND with image data
// between, each critical one with its checksum right (libpng skips an
// ancillary chunk whose checksum is wrong). Reads the bytes once; nothing is
// inflated.
bool pngChunksWhole(const Bytes& b) {
    constexpr uint32_t kMaxChunk = 0x7FFFFFFF;
    // Starts past the signature, so isPng must have passed or the subtraction below would wrap
    // around.
    size_t at = 8;
    bool first = true;
    bool data = false;
    for (;;) {
        // A chunk takes 12 bytes besides its data: length, type and checksum, 4 each.
        if (b.size() - at < 12) return false;
        const uint32_t length = bigEndian32(b.data() + at);
        // Comparing with what remains, rather than adding to the offset, cannot overflow, and it
        // keeps the offset within the data.
        if (length > kMaxChunk || b.size() - at - 12 < length) return false;
        const uint8_t* type = b.data() + at + 4;
        // The case of the type's first letter marks the chunk: the capital in IDAT lacks this bit
        // and is critical, the small letter in tEXt has it and is ancillary.
        const bool critical = (type[0] & 0x20) == 0;
        if (critical && static_cast<uint32_t>(crc32(0, type, length + 4)) != bigEndian32(type + 4 + length))
            return false;
        if (first && std::memcmp(type, "IHDR", 4) != 0) return false;
        first = false;
        if (std::memcmp(type, "IDAT", 4) == 0) data = true;
        // Bytes after IEND are not looked at.
        if (std::memcmp(type, "IEND", 4) == 0) return data;
        // An IHDR with 13 bytes of data at offset 8 puts the next chunk at 33.
        at += 12 + length;
    }
}

// Whether the RIFF container holds as many bytes as it says it does.
bool webpWhole(const Bytes& b) {
    const uint32_t riff = uint32_t{b[4]} | uint32_t{b[5]} << 8 | uint32_t{b[6]} << 16 | uint32_t{b[7]} << 24;
    // The stored size leaves out the first 8 bytes: a 108-byte file may claim up to 100. Extra
    // bytes at the end are accepted.
    return riff <= b.size() - 8;
}

struct PngReader {
    const Bytes* bytes;
    size_t at;
};

void pngRead(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
    if (reader->bytes->size() - reader->at < length) {
        png_error(png, "truncated");
        return;
    }
    std::memcpy(out, reader->bytes->data() + reader->at, length);
    reader->at += length;
}

// libpng requires that an error handler does not return; this one jumps to the setjmp in
// decodePng.
void pngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void pngWarning(png_structp, png_const_charp) {}

// Reads the header and, when `rgba` is given, decodes into RGBA rows; libpng
// reports errors by longjmp, so this function keeps no objects with
// destructors alive across the decoding calls.
bool decodePng(const Bytes& bytes, int* width, int* height, uint8_t** rgba) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PngReader reader{&bytes, 0};
    // Volatile because they change after setjmp; without it their values would be indeterminate in
    // the error branch that frees them.
    uint8_t* volatile pixels = nullptr;
    png_bytep* volatile rows = nullptr;
    // Entered again on a libpng error. Either pointer may still be null, which free accepts.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::free(pixels);
        std::free(rows);
        return false;
    }
    png_set_read_fn(png, &reader, pngRead);
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info);
    png_uint_32 h = png_get_image_height(png, info);
    if (!rgba) {
        png_destroy_read_struct(&png, &info, nullptr);
        *width = static_cast<int>(w);
        *height = static_cast<int>(h);
        return true;
    }
    // These steps turn palette, grey, 16-bit and alpha-less images into 8-bit RGBA, with added
    // alpha at 255.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The buffer has 4 bytes a pixel, so a 100-pixel row must be exactly 400 bytes or libpng would
    // write outside its row.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) png_error(png, "layout");
    pixels = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(w) * h * 4));
    rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * h));
    if (!pixels || !rows) png_error(png, "memory");
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = pixels + static_cast<size_t>(y) * w * 4;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    // Only the row table is freed; the pixels pass to the caller, who must free them.
    std::free(rows);
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    *rgba = pixels;
    return true;
}

}  // namespace

bool Image::load(std::string_view path, Keep keep) { return loadFromBytes(FileUtils::readData(path), keep); }

bool Image::loadFromBytes(const Bytes& bytes, Keep keep) {
    _width = _height = 0;
    _pixels.clear();
    int w = 0;
    int h = 0;
    uint8_t* rgba = nullptr;
    bool ok = false;
    const bool decode = keep == Keep::Pixels;
    if (isPng(bytes)) {
        ok = pngChunksWhole(bytes) && decodePng(bytes, &w, &h, decode ? &rgba : nullptr);
        if (ok && decode) _pixels.assign(rgba, rgba + static_cast<size_t>(w) * h * 4);
        // Still null when decoding failed or was not asked for, and then this does nothing.
        std::free(rgba);
    } else if (isWebp(bytes)) {
        // The side limit is tested on the header's size, before the decoder allocates the pixels.
        ok = webpWhole(bytes) && WebPGetInfo(bytes.data(), bytes.size(), &w, &h) && w > 0 && h > 0 &&
             static_cast<uint32_t>(w) <= kMaxSide && static_cast<uint32_t>(h) <= kMaxSide;
        if (ok && decode) {
            rgba = WebPDecodeRGBA(bytes.data(), bytes.size(), &w, &h);
            ok = rgba != nullptr;
            if (ok) _pixels.assign(rgba, rgba + static_cast<size_t>(w) * h * 4);
            // Memory from the WebP decoder goes back through its own function, unlike the malloc
            // block of the PNG branch.
            WebPFree(rgba);
        }
    }
    if (!ok) return false;
    _width = w;
    _height = h;
    return true;
}

}  // namespace engine
