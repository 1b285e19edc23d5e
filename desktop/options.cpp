/*
 * Turns the command line of the game and the editor into DesktopOptions. parseOptions splits each
 * argument into a name and a value, finds the name in the kOptions table and calls that row's
 * apply function, which writes into the options or sets an error. The first error ends the parse,
 * and ok is set only after the last argument has passed. Options are applied in order, so when one
 * is repeated the later value stands.
 */
#include "options.h"

#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <string_view>

namespace {

// apply is a plain function pointer, so the lambdas in the table cannot capture anything; all they
// need comes in through the arguments.
struct OptionRule {
    std::string_view name;
    bool takesValue;
    // False with `error` set when the value is bad.
    bool (*apply)(DesktopOptions& options, const std::string& value, std::string& error);
};

// Takes a decimal number only if it fills the whole text: "12" gives 12, while "12a" leaves strtol
// at the "a" and is refused, as are "" and "+5". On failure `out` is untouched, so the caller's
// default survives.
bool parseCount(const std::string& text, long& out) {
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    // strtol sets errno on overflow but does not clear it on success, so an old error would make a
    // good number look bad.
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || !end || *end != '\0') return false;
    out = value;
    return true;
}

// The play modes by number and by name.
constexpr std::string_view kModeNames[] = {"stage", "goldstage", "infinity", "minigame", "time", "multi"};

// Tries a number first, then an exact, case-sensitive name; the position in kModeNames is the
// mode's number. "3" and "minigame" both give 3, and "6" is refused. The callers cast this number
// to GameMode, so the order of the names must match that enum.
bool parseMode(const std::string& text, int& out) {
    long number = 0;
    if (parseCount(text, number)) {
        if (number >= static_cast<long>(std::size(kModeNames))) return false;
        out = static_cast<int>(number);
        return true;
    }
    for (size_t i = 0; i < std::size(kModeNames); ++i)
        if (kModeNames[i] == text) {
            out = static_cast<int>(i);
            return true;
        }
    return false;
}

const OptionRule kOptions[] = {
    {"--headless", false,
     [](DesktopOptions& o, const std::string&, std::string&) {
         o.headless = true;
         return true;
     }},
    {"--frames", true,
     [](DesktopOptions& o, const std::string& v, std::string& error) {
         if (parseCount(v, o.frames)) return true;
         error = "--frames needs a whole number of frames, not \"" + v + "\"";
         return false;
     }},
    {"--screenshot", true,
     [](DesktopOptions& o, const std::string& v, std::string& error) {
         // "--screenshot=" arrives here as an empty value. It is refused because an empty path
         // stands for no screenshot elsewhere.
         if (!v.empty()) {
             o.screenshot = v;
             return true;
         }
         error = "--screenshot needs a file name";
         return false;
     }},
    {"--assets", true,
     [](DesktopOptions& o, const std::string& v, std::string& error) {
         if (!v.empty()) {
             o.assets = v;
             return true;
         }
         error = "--assets needs a folder";
         return false;
     }},
    {"--writable", true,
     [](DesktopOptions& o, const std::string& v, std::string& error) {
         if (!v.empty()) {
             o.writable = v;
             return true;
         }
         error = "--writable needs a folder";
         return false;
     }},
    {"--levels", true,
     [](DesktopOptions& o, const std::string& v, std::string& error) {
         if (!v.empty()) {
             o.levels = v;
             return true;
         }
         error = "--levels needs a folder";
         return false;
     }},
    {"--mode", true,
     [](DesktopOptions& o, const std::string& v, std::string& error) {
         o.play = true;
         // Tells a chosen mode from the default one: with --autoplay, a given mode starts the play
         // directly, and without it the pilot goes by the menus.
         o.modeGiven = true;
         if (parseMode(v, o.mode)) return true;
         error = "--mode needs a play mode (0 to 5, or stage, goldstage, infinity, minigame, time, multi), not \"" + v +
                 "\"";
         return false;
     }},
    {"--stage", true,
     [](DesktopOptions& o, const std::string& v, std::string& error) {
         o.play = true;
         long number = 0;
         // The bound is tested before the cast to int: 2147483648 fits a 64-bit long but would not
         // survive the narrowing. Whether the stage exists is found out only when the play starts.
         if (parseCount(v, number) && number <= std::numeric_limits<int>::max()) {
             o.stage = static_cast<int>(number);
             return true;
         }
         error = "--stage needs a whole stage number, not \"" + v + "\"";
         return false;
     }},
    {"--seed", true,
     [](DesktopOptions& o, const std::string& v, std::string& error) {
         long number = 0;
         if (parseCount(v, number) && number <= static_cast<long>(std::numeric_limits<uint32_t>::max())) {
             // 0 is a valid seed, so a flag of its own records that one was given.
             o.seeded = true;
             o.seed = static_cast<uint32_t>(number);
             return true;
         }
         error = "--seed needs a whole number from 0 to 4294967295, not \"" + v + "\"";
         return false;
     }},
    {"--autoplay", false,
     [](DesktopOptions& o, const std::string&, std::string&) {
         o.play = true;
         o.autoplay = true;
         return true;
     }},
};

}  // namespace

bool usableWithoutWindow(const DesktopOptions& options) {
    // A limit of 0 frames counts as given; a negative value means no limit.
    return options.headless || options.frames >= 0 || options.autoplay || !options.screenshot.empty();
}

// Both programs print this text after an option error. The defaults, the mode list and the result
// line are written out by hand, so a change to any of them elsewhere must be repeated here.
const char* optionsUsage() {
    return "usage: pellastra [--headless] [--frames N] [--screenshot FILE] [--assets DIR]\n"
           "                 [--writable DIR] [--levels DIR] [--mode M] [--stage S] [--autoplay]\n"
           "                 [--seed N]\n"
           "       pellastra-editor [--headless] [--frames N] [--screenshot FILE] [--assets DIR]\n"
           "                 [--writable DIR] [--levels DIR]\n"
           "  --headless      no window; frames run as fast as they can (also what\n"
           "                  happens, with a note, when there is no display and\n"
           "                  --frames, --autoplay or --screenshot is given; with\n"
           "                  none of them the game exits 2 there)\n"
           "  --frames N      stop after N frames (default: until the app ends or the\n"
           "                  window is closed; 200000 for a play without a window)\n"
           "  --screenshot F  write the last frame drawn as a PNG to F (without a\n"
           "                  window it is drawn offscreen)\n"
           "  --assets DIR    resource root (default: the build tree's assets)\n"
           "  --writable DIR  writable folder (default: ~/.local/share/pellastra/)\n"
           "  --levels DIR    the level files (map and stage files) come from and go to\n"
           "                  DIR in place of the assets' mapData/ (the editor's default:\n"
           "                  the build tree's generated set; the editor starts a new or\n"
           "                  empty DIR as a copy of that set)\n"
           "  --mode M        play mode M (0 stage, 1 goldstage, 2 infinity, 3 minigame,\n"
           "                  4 time, 5 multi; default 0) right after launch; prints\n"
           "                  \"result mode=M stage=S cleared=0|1 score=N stars=N gold=N frames=N\"\n"
           "                  at its result (in a window, which stays open, the mouse\n"
           "                  plays); without a window, nothing and exit 1 when the\n"
           "                  frames run out\n"
           "  --stage S       the stage (or map) number of the play (default 1)\n"
           "  --autoplay      a test pilot plays: the paddle follows the lowest falling\n"
           "                  ball and held balls are launched; without --mode it\n"
           "                  starts at the first scene and goes there by the menus\n"
           "                  (terms, consent, the stage list) like a finger\n"
           "  --seed N        seed the game's random draws with N (0 to 4294967295)\n"
           "                  instead of the clock, so that a play can be replayed\n";
}

// Each program passes its own default folders in `defaults`, and an option that is not given
// leaves them as they are.
ParsedOptions parseOptions(int argc, const char* const* argv, DesktopOptions defaults) {
    ParsedOptions result;
    result.options = std::move(defaults);
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string name = arg;
        std::string value;
        bool inlineValue = false;
        // Splits at the first "=", so "--assets=a=b" gives the value "a=b". inlineValue keeps
        // "--assets=", an empty value, apart from "--assets", whose value is the next argument.
        if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            inlineValue = true;
        }
        const OptionRule* rule = nullptr;
        // The search does not stop at a match, so if two rows shared a name the later one would be
        // used.
        for (const OptionRule& s : kOptions)
            if (s.name == name) rule = &s;
        if (!rule) {
            result.error = "unknown option: " + arg;
            return result;
        }
        if (rule->takesValue && !inlineValue) {
            if (i + 1 >= argc) {
                result.error = name + " needs a value";
                return result;
            }
            // The next argument is taken as it stands, even when it begins with "--". Moving `i`
            // on keeps the loop from reading it again as an option.
            value = argv[++i];
        } else if (!rule->takesValue && inlineValue) {
            result.error = name + " takes no value";
            return result;
        }
        if (!rule->apply(result.options, value, result.error)) return result;
    }
    result.ok = true;
    return result;
}
