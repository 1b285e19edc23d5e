#pragma once
// The file formats the generator writes: PNG and WebP images, the XML
// property list of a sprite sheet, the text form of a bitmap font, a skeleton
// stand-in (JSON and atlas) and PCM WAV sound.

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "manifest.h"

namespace artgen {

using Bytes = std::vector<uint8_t>;

Bytes encodePng(cairo_surface_t* surface);
// Lossless unless `quality` is given (0..100, lossy).
Bytes encodeWebp(cairo_surface_t* surface, int quality = -1);

struct SheetFrame {
    std::string name;
    int x, y, width, height;
};
// The sheet's property list: the frames (by name) and the texture's name and size.
std::string sheetPlist(std::vector<SheetFrame> frames, const std::string& textureFile, int width, int height);

struct FontGlyph {
    char32_t id;
    int x, y, width, height, xoffset, yoffset, xadvance;
};
std::string bitmapFontText(const std::string& face, int size, int lineHeight, int base, int scaleW, int scaleH,
                           const std::string& pageFile, const std::vector<FontGlyph>& glyphs);

// A skeleton of one slot showing one image, whose animations fade and scale it;
// the largest key time of each animation is its length.
std::string skeletonJson(const std::string& imageName, int width, int height, const std::vector<Animation>& anims);
// An atlas of one page, NAME.png, holding the image whole.
std::string skeletonAtlas(const std::string& pageFile, const std::string& region, int width, int height);

// A property list of one dictionary of strings, keys in the order given.
std::string stringsPlist(const std::vector<std::pair<std::string, std::string>>& entries);

// 16-bit mono PCM.
Bytes wavFile(const std::vector<int16_t>& samples, int sampleRate);

}  // namespace artgen
