#pragma once
// Writes RGBA pixels (rows from the top) as a PNG file, with libpng.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// False (logged) when the file cannot be written or the pixels do not fill
// width × height.
bool writePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);

}  // namespace engine
