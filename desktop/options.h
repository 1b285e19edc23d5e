#pragma once
// Command-line options of the desktop executable.

#include <cstdint>
#include <string>

struct DesktopOptions {
    bool headless = false;   // no window; frames run back to back
    long frames = -1;        // stop after this many frames; -1: not given
    std::string screenshot;  // a PNG of the last frame; "" for none
    std::string assets;      // the resource root
    std::string writable;    // the writable folder
    // The folder whose level files stand in for "mapData/"; empty: the assets' own.
    std::string levels;
    // A play started straight after launch (any of --mode, --stage, --autoplay).
    bool play = false;
    int mode = 0;            // the play mode, 0 to 5
    bool modeGiven = false;  // --mode was given: the play starts at once
    int stage = 1;           // the stage (or map) number
    bool autoplay = false;   // the test pilot plays; without --mode it goes
                             // from the first scene through the menus
    // --seed: the draws are seeded with `seed` instead of the clock.
    bool seeded = false;
    uint32_t seed = 0;
};

// The frame budget of a play when --frames is not given.
constexpr long kPlayFrameBudget = 200000;

struct ParsedOptions {
    bool ok = false;
    DesktopOptions options;
    std::string error;  // set when !ok
};

// Parses argv[1..]; `defaults` supplies what is not given. Options take their
// value as the next argument or after "=" ("--frames 3", "--frames=3").
ParsedOptions parseOptions(int argc, const char* const* argv, DesktopOptions defaults);

// Whether a run without a window can be of use: --headless, --frames,
// --autoplay or --screenshot was given.
bool usableWithoutWindow(const DesktopOptions& options);

// One line per option, for error messages.
const char* optionsUsage();
