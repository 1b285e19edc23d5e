/*
 * Pixels are checked, encoded through libpng as 8-bit RGBA, and left on disk only as a complete
 * file. The size check comes before the file is opened, because opening for writing empties a file
 * already there.
 */
#include "engine/render/png_file.h"

#include <png.h>

#include <cstdio>

#include "engine/base/log.h"

namespace engine {

namespace {

// libpng reports errors by longjmp: nothing with a destructor lives here.
bool encode(FILE* file, const uint8_t* rgba, int width, int height) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // A libpng error in the calls below lands here with a non-zero result, so this must come
    // before them. Both pointers are set before the jump point and not changed until cleanup, so
    // they still hold their values after a jump.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, rgba + static_cast<size_t>(y) * static_cast<size_t>(width) * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool writePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        log("writePng: %dx%d pixels expected for %s", width, height, path.c_str());
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        log("writePng: cannot write %s", path.c_str());
        return false;
    }
    const bool encoded = encode(file, rgba.data(), width, height);
    // Buffered bytes may reach the disk only on closing, so a failed close counts as a failed
    // write.
    const bool closed = std::fclose(file) == 0;
    if (!encoded || !closed) {
        log("writePng: cannot write %s", path.c_str());
        std::remove(path.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
