#pragma once
// Text measurement and line breaking, apart from any node so that a font
// backend only has to provide the metrics.

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/types.h"

namespace engine {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

class FontMetrics {
public:
    virtual ~FontMetrics() = default;
    virtual float advance(char32_t codePoint) const = 0;
    virtual float lineHeight() const = 0;
    virtual float kerning(char32_t, char32_t) const { return 0.f; }
    // The width of ASCII text on one line (see asciiRunWidth); a font may
    // measure it without a call per character, to the same sum.
    virtual float runWidth(std::string_view ascii) const;
};

// The advances, and the kerning between neighbours, of ASCII text, added in
// text order: what the line breaking adds up for one word.
template <class Metrics>
float asciiRunWidth(const Metrics& metrics, std::string_view ascii) {
    float width = 0.f;
    char32_t previous = 0;
    for (char c : ascii) {
        const auto code = static_cast<char32_t>(c);
        if (previous) width += metrics.kerning(previous, code);
        width += metrics.advance(code);
        previous = code;
    }
    return width;
}

// The headless metrics: a character advances half the font size, a whole one
// when it is East Asian wide; a line is 1.25 times the size high.
class FixedMetrics : public FontMetrics {
public:
    explicit FixedMetrics(float size) : _size(size) {}
    float advance(char32_t codePoint) const override;
    float lineHeight() const override { return 1.25f * _size; }

private:
    float _size;
};

// Every advance and the line height zero: a font that could not be found.
class ZeroMetrics : public FontMetrics {
public:
    float advance(char32_t) const override { return 0.f; }
    float lineHeight() const override { return 0.f; }
};

// Wide and full-width characters (Hangul, kana, CJK ideographs, full-width
// forms, wide symbols); each may also start or end a line on its own.
bool isEastAsianWide(char32_t codePoint);

struct TextLine {
    std::string text;  // UTF-8, without the break
    float width = 0.f;
};

struct TextLayout {
    std::vector<TextLine> lines;
    Size size;  // widest line × lines × line height; zero for no text
};

// Breaks the text into lines: "\n" always breaks. With maxWidth > 0 lines are
// wrapped to it: at spaces (which are dropped at the break), between East
// Asian wide characters, and between the characters of a word too long for
// a line of its own. Invalid UTF-8 reads as U+FFFD.
TextLayout layoutText(std::string_view text, const FontMetrics& metrics, float maxWidth = 0.f);
// The same into `layout`, whose storage is reused: a label lays its text out
// again at every change.
void layoutText(std::string_view text, const FontMetrics& metrics, float maxWidth, TextLayout& layout);

}  // namespace engine
