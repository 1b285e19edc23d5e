#pragma once
// The art manifest: one line for every file the generator writes into the
// asset root (sheet frames, images, flags, font files, bitmap fonts,
// skeleton stand-ins and sounds), with its size and how it looks.
//
// Lines, blank lines and lines starting with '#' aside:
//   sheet <pList/NAME.plist>                  the sheet the next frames go into
//   frame <name> <WxH> <look> [key=value ...] a frame of the current sheet
//   bitmapfont <fonts/NAME.fnt> <size> [key=value ...]
//                                             a bitmap font whose glyphs go into
//                                             the current sheet's texture
//   image <path> <WxH> <look> [key=value ...] a file of its own (.webp or .png)
//   flags <folder> <WxH> <look> codes=a,b,... one image per country code
//   font <path> <role>                        a copy of a system font file
//   skeleton <spine/NAME> <WxH> <look> anim=NAME:SECONDS[,...] [key=value ...]
//   sound <path> <kind> [key=value ...]
//   strings <path> source=<file>              a property list of strings, from
//                                             a text file beside the manifest
//                                             holding "KEY<tab>TEXT" lines
// Tokens are separated by blanks; a token or a value in double quotes may
// hold blanks.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace artgen {

using Params = std::map<std::string, std::string, std::less<>>;

enum class EntryKind { Frame, BitmapFont, Image, Flags, Font, Skeleton, Sound, Strings };

struct Animation {
    std::string name;
    double seconds = 0;
};

struct Entry {
    EntryKind kind = EntryKind::Frame;
    // The frame name; else the path under the asset root (the folder of the
    // flags, the path without extension of a skeleton).
    std::string name;
    std::string sheet;  // frames and bitmap fonts: the sheet's plist path
    int width = 0;
    int height = 0;    // bitmap fonts: the glyph size in pixels
    std::string look;  // the drawing recipe; fonts: the source role; sounds: the synth kind
    Params params;
    std::vector<Animation> animations;  // skeletons
    std::vector<std::string> codes;     // flags
    int line = 0;

    // A parameter, or `fallback` when the line does not give it.
    std::string get(std::string_view key, std::string_view fallback = {}) const;
    double number(std::string_view key, double fallback) const;
};

struct Manifest {
    std::vector<Entry> entries;
    std::vector<std::string> sheets;  // in the order they are named

    std::vector<const Entry*> inSheet(std::string_view sheet) const;
};

// The manifest, or an empty one with `error` set (line number and reason).
Manifest parseManifest(std::string_view text, std::string* error);
Manifest readManifest(const std::filesystem::path& file, std::string* error);

// The pieces of `text` between separators, empty ones included ("a||b" gives
// "a", "", "b"; "" gives one empty piece).
std::vector<std::string> splitText(std::string_view text, char separator);

// The "KEY<tab>TEXT" lines of a strings source, in file order; a line
// without a tab is an error (its number in `error`).
std::vector<std::pair<std::string, std::string>> readStrings(const std::filesystem::path& file, std::string* error);

// The texture of a sheet, beside it: "pList/02_ingame.plist" -> "pList/02_ingame.png".
std::string sheetTexture(std::string_view sheet);

}  // namespace artgen
