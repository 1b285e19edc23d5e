#pragma once
// Bitmap fonts in the text ".fnt" format: the common line height, the pages
// and, per character, its place in a page and its advance; kerning pairs too.

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/types.h"
#include "engine/nodes/text_layout.h"

namespace engine {

struct BitmapGlyph {
    Rect rect;    // in the page's pixels
    Vec2 offset;  // xoffset, yoffset
    float advance = 0.f;
    int page = 0;
};

class BitmapFont final : public FontMetrics {
public:
    // Nothing for text that is not a font description (no "common" line).
    static std::optional<BitmapFont> parse(std::string_view text);
    // The font of the file, read once and kept; null for a missing or
    // unreadable file (logged once).
    static const BitmapFont* load(std::string_view path);
    // Forgets every font read and every file found missing, so the next load
    // reads the file again. A label keeps the font it looked up until the
    // resource root changes: no bitmap label may be alive.
    static void clearCache();

    float advance(char32_t c) const override;  // 0 for characters the font lacks
    float lineHeight() const override { return _lineHeight; }
    float kerning(char32_t first, char32_t second) const override;
    float runWidth(std::string_view ascii) const override;

    float base() const { return _base; }
    // Page file names, relative to the font file.
    const std::vector<std::string>& pages() const { return _pages; }
    const BitmapGlyph* glyph(char32_t c) const;

private:
    void addGlyph(char32_t c, const BitmapGlyph& glyph);

    float _lineHeight = 0.f;
    float _base = 0.f;
    std::vector<std::string> _pages;
    // ASCII glyphs by code (scores and clocks are laid out every frame), the
    // others by map.
    static constexpr char32_t kAsciiEnd = 0x80;
    std::array<BitmapGlyph, kAsciiEnd> _ascii{};
    std::array<bool, kAsciiEnd> _hasAscii{};
    std::map<char32_t, BitmapGlyph> _glyphs;
    std::map<std::pair<char32_t, char32_t>, float> _kerning;
};

}  // namespace engine
