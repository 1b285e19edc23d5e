#pragma once
// A decoded PNG or WebP image. Loading decodes the whole file, so a file that
// loads is known to be good; the pixels are kept only when asked for.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/platform/file_utils.h"

namespace engine {

class Image {
public:
    enum class Keep { SizeOnly, Pixels };

    // False for a missing, empty or undecodable file. Relative paths resolve
    // against the resource root.
    bool load(std::string_view path, Keep keep = Keep::SizeOnly);
    bool loadFromBytes(const Bytes& bytes, Keep keep = Keep::SizeOnly);

    int width() const { return _width; }
    int height() const { return _height; }
    // RGBA, 4 bytes a pixel, rows top to bottom; empty unless kept.
    const Bytes& pixels() const { return _pixels; }

private:
    int _width = 0;
    int _height = 0;
    Bytes _pixels;
};

}  // namespace engine
