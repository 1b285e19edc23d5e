/*
 * Reads text font descriptions into glyph, page and kerning tables and answers the layout's
 * measuring questions from them. load() resolves the path, looks among the fonts already read and
 * then among the files found missing, and only then reads and parses the file. parse() cuts the
 * text into lines, and splitLine() cuts each line into a tag and its values. The font cache has no
 * lock, so load() and clearCache() belong on one thread.
 */
#include "engine/nodes/bitmap_font.h"

#include <cstdlib>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/missing_assets.h"

namespace engine {

namespace {

// One line of the file: a tag, then key=value pairs, values quoted or not.
struct FntLine {
    // The tag, keys and values are views into the parsed text, so a line must not outlive it.
    std::string_view tag;
    std::map<std::string_view, std::string_view> values;

    // A missing key and a value without digits both read as 0. The copy is needed because strtol
    // wants a terminated string, which a view into the text isn't.
    long integer(std::string_view key) const {
        auto it = values.find(key);
        if (it == values.end()) return 0;
        std::string text(it->second);
        return std::strtol(text.c_str(), nullptr, 10);
    }
    float real(std::string_view key) const { return static_cast<float>(integer(key)); }
    std::string_view text(std::string_view key) const {
        auto it = values.find(key);
        return it == values.end() ? std::string_view() : it->second;
    }
};

// The carriage return counts as blank, so files with CRLF line ends parse the same.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// For info face="My Font" size=32 the tag is info, face gives My Font with its blank, and size
// gives 32. A key without an equals sign gets an empty value, and a key given twice keeps the last
// one.
FntLine splitLine(std::string_view line) {
    FntLine out;
    size_t i = 0;
    auto skipBlanks = [&] {
        while (i < line.size() && isBlank(line[i])) ++i;
    };
    skipBlanks();
    size_t start = i;
    while (i < line.size() && !isBlank(line[i])) ++i;
    out.tag = line.substr(start, i - start);
    while (true) {
        skipBlanks();
        if (i >= line.size()) break;
        start = i;
        while (i < line.size() && !isBlank(line[i]) && line[i] != '=') ++i;
        std::string_view key = line.substr(start, i - start);
        std::string_view value;
        if (i < line.size() && line[i] == '=') {
            ++i;
            if (i < line.size() && line[i] == '"') {
                size_t close = line.find('"', i + 1);
                if (close == std::string_view::npos) close = line.size();
                value = line.substr(i + 1, close - i - 1);
                i = close < line.size() ? close + 1 : close;
            } else {
                start = i;
                while (i < line.size() && !isBlank(line[i])) ++i;
                value = line.substr(start, i - start);
            }
        }
        if (!key.empty()) out.values[key] = value;
    }
    return out;
}

bool validCodePoint(long id) { return id >= 0 && id <= 0x10FFFF; }

std::map<std::string, std::unique_ptr<BitmapFont>, std::less<>>& loadedFonts() {
    static std::map<std::string, std::unique_ptr<BitmapFont>, std::less<>> fonts;
    return fonts;
}

// A label lays its text out again at every change: a missing font is looked for once.
MissingAssets& missingFonts() {
    static MissingAssets missing;
    return missing;
}

}  // namespace

std::optional<BitmapFont> BitmapFont::parse(std::string_view text) {
    BitmapFont font;
    bool haveCommon = false;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view raw = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        FntLine line = splitLine(raw);
        if (line.tag == "common") {
            haveCommon = true;
            font._lineHeight = line.real("lineHeight");
            font._base = line.real("base");
        } else if (line.tag == "page") {
            long id = line.integer("id");
            // The upper bound also keeps a wild id from growing the vector without limit. Pages
            // may come in any order: id 2 first makes three entries, with 0 and 1 empty until
            // their lines come.
            if (id < 0 || id > 255) continue;
            if (font._pages.size() <= static_cast<size_t>(id)) font._pages.resize(static_cast<size_t>(id) + 1);
            font._pages[static_cast<size_t>(id)] = std::string(line.text("file"));
        } else if (line.tag == "char") {
            long id = line.integer("id");
            if (!validCodePoint(id)) continue;
            BitmapGlyph g;
            g.rect = Rect(line.real("x"), line.real("y"), line.real("width"), line.real("height"));
            g.offset = Vec2(line.real("xoffset"), line.real("yoffset"));
            g.advance = line.real("xadvance");
            g.page = static_cast<int>(line.integer("page"));
            font.addGlyph(static_cast<char32_t>(id), g);
        } else if (line.tag == "kerning") {
            long first = line.integer("first");
            long second = line.integer("second");
            if (!validCodePoint(first) || !validCodePoint(second)) continue;
            font._kerning[{static_cast<char32_t>(first), static_cast<char32_t>(second)}] = line.real("amount");
        }
    }
    // This is also how load() learns of a file it can't use: text without a common line, empty
    // text included, gives no font.
    if (!haveCommon) return std::nullopt;
    return font;
}

const BitmapFont* BitmapFont::load(std::string_view path) {
    auto& fonts = loadedFonts();
    MissingAssets& missing = missingFonts();
    std::string key = FileUtils::fullPath(path);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second.get();
    if (missing.contains(key)) return nullptr;
    std::optional<BitmapFont> font = parse(FileUtils::readString(key));
    if (!font) {
        logMissingOnce("bitmap font", path);
        missing.add(std::move(key));
        return nullptr;
    }
    // The pointer stays good as further fonts are loaded, since the map owns each font through a
    // unique_ptr; clearCache() ends it.
    return fonts.emplace(std::move(key), std::make_unique<BitmapFont>(std::move(*font))).first->second.get();
}

void BitmapFont::clearCache() {
    loadedFonts().clear();
    missingFonts().clear();
}

void BitmapFont::addGlyph(char32_t c, const BitmapGlyph& glyph) {
    // A (65) goes to the array and é (233) to the map; glyph() splits at the same bound, so the
    // two must change together.
    if (c < kAsciiEnd) {
        _ascii[c] = glyph;
        _hasAscii[c] = true;
    } else {
        _glyphs[c] = glyph;
    }
}

float BitmapFont::advance(char32_t c) const {
    const BitmapGlyph* g = glyph(c);
    return g ? g->advance : 0.f;
}

// The order of the pair counts: an entry for A then V says nothing about V then A.
float BitmapFont::kerning(char32_t first, char32_t second) const {
    if (_kerning.empty()) return 0.f;
    auto it = _kerning.find({first, second});
    return it == _kerning.end() ? 0.f : it->second;
}

// The general sum, with this font's own lookups called directly.
float BitmapFont::runWidth(std::string_view ascii) const { return asciiRunWidth(*this, ascii); }

const BitmapGlyph* BitmapFont::glyph(char32_t c) const {
    if (c < kAsciiEnd) return _hasAscii[c] ? &_ascii[c] : nullptr;
    auto it = _glyphs.find(c);
    return it == _glyphs.end() ? nullptr : &it->second;
}

}  // namespace engine
