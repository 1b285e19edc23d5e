// The art generator: writes every picture, sheet, font, skeleton stand-in,
// sound and string list of the manifest into an asset root.
//
//   artgen --manifest FILE --out DIR --latin-bold TTF --latin-regular TTF --cjk TTC

#include <cstdio>
#include <filesystem>
#include <string>

#include "generate.h"

// Exits with 2 for a bad command line, 1 when reading, generating or writing fails, and 0 on
// success.
int main(int argc, char** argv) {
    std::string manifestFile, outDir;
    artgen::Sources sources;
    // An alias, so the font options parsed below land directly in the sources handed to
    // generate().
    artgen::FontFiles& fonts = sources.fonts;
    // Arguments are taken as key and value pairs. A last key without a value is not read, so its
    // setting stays empty and the usage check below reports it.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string key = argv[i];
        std::string value = argv[i + 1];
        if (key == "--manifest") manifestFile = value;
        else if (key == "--out") outDir = value;
        else if (key == "--latin-bold") fonts.latinBold = value;
        else if (key == "--latin-regular") fonts.latinRegular = value;
        else if (key == "--cjk") fonts.cjkBold = value;
        else {
            std::fprintf(stderr, "artgen: unknown option %s\n", key.c_str());
            return 2;
        }
    }
    if (manifestFile.empty() || outDir.empty() || fonts.latinBold.empty() || fonts.latinRegular.empty() ||
        fonts.cjkBold.empty()) {
        std::fprintf(stderr,
                     "usage: artgen --manifest FILE --out DIR --latin-bold TTF --latin-regular TTF --cjk TTC\n");
        return 2;
    }
    std::string error;
    artgen::Manifest manifest = artgen::readManifest(manifestFile, &error);
    // The manifest comes back by value, so a non-empty error text is the sign of failure.
    if (!error.empty()) {
        std::fprintf(stderr, "artgen: %s\n", error.c_str());
        return 1;
    }
    // For art/manifest.txt this is art; a bare file name gives an empty path.
    sources.folder = std::filesystem::path(manifestFile).parent_path();
    // Stays -1 if generate() fails, so one check below covers both steps; 0 files written still
    // counts as success.
    int written = -1;
    {
        artgen::Outputs outputs;
        if (artgen::generate(manifest, sources, outputs, &error)) {
            written = artgen::writeOutputs(outputs, outDir, &error);
            if (written >= 0) std::printf("artgen: %zu files, %d written\n", outputs.size(), written);
        }
    }
    if (written < 0) {
        std::fprintf(stderr, "artgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
