#pragma once
// Turns the manifest into files: draws every frame and packs each sheet into
// its texture with its property list, sets the bitmap fonts' glyphs into
// their sheet's texture, draws the images, flags and skeleton stand-ins,
// copies the font files and synthesises the sounds.

#include <filesystem>
#include <map>
#include <string>

#include "encode.h"
#include "manifest.h"
#include "paint.h"

namespace artgen {

// The font files the captions are set in and the font entries copy.
struct FontFiles {
    std::string latinBold;
    std::string latinRegular;
    std::string cjkBold;
};

// Where the files the manifest names (strings sources) are read from.
struct Sources {
    FontFiles fonts;
    std::filesystem::path folder;  // the manifest's folder
};

// Every output, by path under the asset root.
using Outputs = std::map<std::string, Bytes>;

// False with `error` set when an entry cannot be made (an unknown look, a
// caption without glyphs, a sheet that does not fit, an unreadable font).
bool generate(const Manifest& manifest, const Sources& sources, Outputs& out, std::string* error);

// Writes the outputs under `root`, leaving files whose bytes are already the
// same untouched; returns how many were written, or -1 with `error` set.
int writeOutputs(const Outputs& out, const std::filesystem::path& root, std::string* error);

}  // namespace artgen
