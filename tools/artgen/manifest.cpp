/*
 * Turns manifest text into a list of checked entries, and reads the key and text pairs of a
 * strings source. readManifest loads the whole file and hands it to parseManifest, which goes line
 * by line: tokenize cuts the line up, the first word picks the entry kind, and the remaining
 * tokens become parameters. The current sheet carries over between lines, so it must be named
 * before its frames and bitmap fonts. The first error ends the parse with an empty Manifest.
 * Success leaves *error as it was, so pass in an empty string and test it afterwards.
 */
#include "manifest.h"

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace artgen {

namespace {

// Splits a line into blank-separated tokens; double quotes group blanks and
// are dropped. False for an unclosed quote.
bool tokenize(std::string_view line, std::vector<std::string>& out) {
    std::string token;
    bool inToken = false;
    bool quoted = false;
    for (char c : line) {
        if (quoted) {
            if (c == '"') quoted = false;
            else token += c;
            continue;
        }
        if (c == '"') {
            quoted = true;
            // Set on the quote itself, so "" still yields a token, an empty one. A quote may also
            // open mid-token: look="a b" becomes the single token look=a b.
            inToken = true;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            // The moved-from string has no specified content, so the clear() below is what makes
            // it ready for the next token. '\r' counts as a blank, which lets CRLF files parse
            // unchanged.
            if (inToken) out.push_back(std::move(token));
            token.clear();
            inToken = false;
        } else {
            token += c;
            inToken = true;
        }
    }
    if (quoted) return false;
    if (inToken) out.push_back(std::move(token));
    return true;
}

// Reads "WxH" with both sides from 1 to 4096; w and h are written on success alone. For "64x32"
// the first strtol must stop exactly at the 'x', the second at the end of the string. "x32" and
// "64x" pass those stops but give a 0, which the range check rejects.
bool parseSize(const std::string& text, int& w, int& h) {
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    char* end = nullptr;
    long a = std::strtol(text.c_str(), &end, 10);
    if (end != text.c_str() + x) return false;
    long b = std::strtol(text.c_str() + x + 1, &end, 10);
    if (*end != '\0' || a <= 0 || b <= 0 || a > 4096 || b > 4096) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

// A comma-separated list, empty items left out.
std::vector<std::string> splitList(std::string_view text) {
    std::vector<std::string> items;
    for (std::string& item : splitText(text, ','))
        if (!item.empty()) items.push_back(std::move(item));
    return items;
}

// Appends to `out` as it goes, so a false result can leave earlier items behind; parseManifest
// then drops the whole entry. An empty list is a failure too.
bool parseAnimations(const std::string& text, std::vector<Animation>& out) {
    for (const std::string& item : splitList(text)) {
        // The last colon splits, so a name may hold colons itself: "a:b:1.5" gives the name "a:b"
        // and 1.5 seconds.
        size_t colon = item.rfind(':');
        if (colon == std::string::npos || colon == 0) return false;
        char* end = nullptr;
        double seconds = std::strtod(item.c_str() + colon + 1, &end);
        // Written as !(seconds > 0) so that NaN is refused along with zero and negatives. "idle:"
        // reads as 0 and fails here as well.
        if (*end != '\0' || !(seconds > 0)) return false;
        out.push_back({item.substr(0, colon), seconds});
    }
    return !out.empty();
}

}  // namespace

std::vector<std::string> splitText(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    // `<=` lets a trailing separator yield its empty last piece: for "a," start becomes 2, equal
    // to the size, and one more round adds "".
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        pieces.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

// A parameter given as "key=" counts as present and returns an empty string, not the fallback.
std::string Entry::get(std::string_view key, std::string_view fallback) const {
    auto it = params.find(key);
    return it == params.end() ? std::string(fallback) : it->second;
}

double Entry::number(std::string_view key, double fallback) const {
    auto it = params.find(key);
    if (it == params.end()) return fallback;
    char* end = nullptr;
    double v = std::strtod(it->second.c_str(), &end);
    // Falls back when no number could be read at all; trailing text is ignored, so "12px" gives 12
    // and "px" gives the fallback.
    return end == it->second.c_str() ? fallback : v;
}

// The pointers lead into `entries`, in manifest order, and hold only as long as that vector is
// neither changed nor destroyed.
std::vector<const Entry*> Manifest::inSheet(std::string_view sheet) const {
    std::vector<const Entry*> out;
    for (const Entry& e : entries)
        if ((e.kind == EntryKind::Frame || e.kind == EntryKind::BitmapFont) && e.sheet == sheet) out.push_back(&e);
    return out;
}

std::string sheetTexture(std::string_view sheet) {
    std::string path(sheet);
    size_t dot = path.rfind('.');
    // A dot followed by a slash belongs to a folder, not to an extension: "v1.2/menu" becomes
    // "v1.2/menu.png".
    if (dot != std::string::npos && path.find('/', dot) == std::string::npos) path.resize(dot);
    return path + ".png";
}

Manifest parseManifest(std::string_view text, std::string* error) {
    Manifest m;
    std::string sheet;
    std::set<std::string, std::less<>> frameNames;
    std::set<std::string, std::less<>> paths;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        if (error) *error = "manifest line " + std::to_string(lineNo) + ": " + why;
        return Manifest{};
    };
    while (!text.empty()) {
        size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // At the last line without a newline the rest becomes empty, which ends the loop. A
        // newline at the very end adds no extra line.
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        ++lineNo;
        std::vector<std::string> tokens;
        if (!tokenize(line, tokens)) return fail("unclosed quote");
        // The quote check has already run, so a '#' line must close its quotes too. An empty first
        // token reads as '\0' here and ends up as an unknown entry.
        if (tokens.empty() || tokens[0][0] == '#') continue;
        const std::string& word = tokens[0];
        if (word == "sheet") {
            if (tokens.size() != 2) return fail("sheet needs one path");
            sheet = tokens[1];
            // Since a sheet can be named once, all its frames and bitmap fonts have to follow that
            // one line, up to the next sheet.
            for (const std::string& s : m.sheets)
                if (s == sheet) return fail("sheet named twice: " + sheet);
            m.sheets.push_back(sheet);
            continue;
        }
        Entry e;
        e.line = lineNo;
        size_t first = 0;  // index of the first key=value token
        if (word == "frame" || word == "image" || word == "flags" || word == "skeleton") {
            if (tokens.size() < 4) return fail(word + " needs a name, a size and a look");
            e.kind = word == "frame"   ? EntryKind::Frame
                     : word == "image" ? EntryKind::Image
                     : word == "flags" ? EntryKind::Flags
                                       : EntryKind::Skeleton;
            e.name = tokens[1];
            if (!parseSize(tokens[2], e.width, e.height)) return fail("bad size " + tokens[2]);
            e.look = tokens[3];
            first = 4;
        } else if (word == "bitmapfont") {
            if (tokens.size() < 3) return fail("bitmapfont needs a path and a size");
            e.kind = EntryKind::BitmapFont;
            e.name = tokens[1];
            e.height = std::atoi(tokens[2].c_str());
            if (e.height <= 0 || e.height > 512) return fail("bad glyph size " + tokens[2]);
            first = 3;
        } else if (word == "strings") {
            if (tokens.size() < 3) return fail("strings need a path and source=");
            e.kind = EntryKind::Strings;
            e.name = tokens[1];
            first = 2;
        } else if (word == "font" || word == "sound") {
            if (tokens.size() < 3) return fail(word + " needs a path and a " + (word == "font" ? "role" : "kind"));
            e.kind = word == "font" ? EntryKind::Font : EntryKind::Sound;
            e.name = tokens[1];
            e.look = tokens[2];
            first = 3;
        } else {
            return fail("unknown entry " + word);
        }
        for (size_t i = first; i < tokens.size(); ++i) {
            // Splits at the first '=', so a value may contain more of them: "a=b=c" gives key "a"
            // and value "b=c".
            size_t eq = tokens[i].find('=');
            if (eq == std::string::npos || eq == 0) return fail("expected key=value, got " + tokens[i]);
            std::string key = tokens[i].substr(0, eq);
            // Checked by hand because emplace would silently keep the first value.
            if (e.params.count(key)) return fail("parameter given twice: " + key);
            e.params.emplace(std::move(key), tokens[i].substr(eq + 1));
        }
        if (e.kind == EntryKind::Frame || e.kind == EntryKind::BitmapFont) {
            if (sheet.empty()) return fail("a frame or bitmap font before any sheet");
            e.sheet = sheet;
        }
        // Frame names share one namespace across all sheets. The other kinds share a second one
        // for paths, so a frame may have the same name as a path.
        if (e.kind == EntryKind::Frame) {
            if (!frameNames.insert(e.name).second) return fail("frame named twice: " + e.name);
        } else if (!paths.insert(e.name).second) {
            return fail("path named twice: " + e.name);
        }
        // These checks read e.params, so they must come after the parameter loop.
        if (e.kind == EntryKind::Skeleton && !parseAnimations(e.get("anim"), e.animations))
            return fail("skeleton needs anim=NAME:SECONDS[,...]");
        if (e.kind == EntryKind::Strings && e.get("source").empty()) return fail("strings need source=");
        if (e.kind == EntryKind::Flags) {
            e.codes = splitList(e.get("codes"));
            if (e.codes.empty()) return fail("flags need codes=");
        }
        m.entries.push_back(std::move(e));
    }
    // A bitmap font alone does not count as a frame here. The message is built without `fail`,
    // whose line number would point at the last line read.
    for (const std::string& s : m.sheets) {
        bool framed = false;
        for (const Entry& e : m.entries) framed = framed || (e.kind == EntryKind::Frame && e.sheet == s);
        if (!framed) {
            if (error) *error = "sheet without frames: " + s;
            return Manifest{};
        }
    }
    return m;
}

std::vector<std::pair<std::string, std::string>> readStrings(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read " + file.string();
        return {};
    }
    std::vector<std::pair<std::string, std::string>> out;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // The file is opened in binary mode, so the '\r' of a CRLF line end is still there and
        // would otherwise become part of the text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        size_t tab = line.find('\t');
        if (tab == std::string::npos || tab == 0) {
            if (error) *error = file.string() + " line " + std::to_string(number) + ": expected KEY<tab>TEXT";
            return {};
        }
        // Only the first tab separates; later tabs stay in the text, and the text may be empty.
        // Repeated keys are kept as separate pairs.
        out.emplace_back(line.substr(0, tab), line.substr(tab + 1));
    }
    return out;
}

Manifest readManifest(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read " + file.string();
        return Manifest{};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parseManifest(text.str(), error);
}

}  // namespace artgen
