#pragma once
// A PNG or WebP image. Loading reads the size from the header and checks that
// the file is whole (every PNG chunk there with its checksum, the WebP
// container as long as it says); the rows are decoded only when the pixels
// are asked for, so a file that loads for its size alone may still fail to
// decode.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/platform/file_utils.h"

namespace engine {

class Image {
public:
    enum class Keep { SizeOnly, Pixels };

    // False for a missing, empty, cut or damaged file, one with a side over
    // 16384 px, and, with Keep::Pixels, one whose rows do not decode.
    // Relative paths resolve against the resource root.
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
