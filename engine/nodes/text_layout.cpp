/*
 * Turns UTF-8 text into lines with their widths, and a total size, for given font metrics. A
 * single ASCII word without wrapping takes a short path over its bytes. Other text is decoded to
 * code points and cut at line feeds, and each paragraph is filled greedily, word by word, into a
 * line builder that is flushed into the layout. Both paths add advances and kerning in text order,
 * and have to keep agreeing if either is changed.
 */
#include "engine/nodes/text_layout.h"

#include <algorithm>
#include <iterator>

#include "engine/base/utf8.h"

namespace engine {

namespace {

// Slack for rounding in the summed widths, so that text wrapped to its own measured width does not
// break.
constexpr float kFitTolerance = 1e-3f;

struct Range {
    char32_t first;
    char32_t last;
};

// East Asian Wide and Fullwidth blocks, ascending.
constexpr Range kWide[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},   {0x23F0, 0x23F0},
    {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},   {0x2648, 0x2653},   {0x267F, 0x267F},
    {0x2693, 0x2693},   {0x26A1, 0x26A1},   {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},
    {0x26CE, 0x26CE},   {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},   {0x2728, 0x2728},
    {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},   {0x2757, 0x2757},   {0x2795, 0x2797},
    {0x27B0, 0x27B0},   {0x27BF, 0x27BF},   {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},
    {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
    {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},
    {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x16FE0, 0x16FE4}, {0x17000, 0x18CFF}, {0x1B000, 0x1B2FF},
    {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F200, 0x1F251},
    {0x1F300, 0x1F64F}, {0x1F680, 0x1F6FF}, {0x1F7E0, 0x1F7EB}, {0x1F90C, 0x1F9FF}, {0x1FA70, 0x1FAFF},
    {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

// A line being filled, with its width kept up to date.
struct LineBuilder {
    explicit LineBuilder(const FontMetrics& m) : metrics(m) {}

    const FontMetrics& metrics;
    std::u32string text;
    float width = 0.f;

    float widthOf(std::u32string_view s) const {
        float w = 0.f;
        // Kerning starts from the line's last character, so the same word can measure differently
        // on a fresh line.
        char32_t previous = text.empty() ? 0 : text.back();
        for (char32_t c : s) {
            if (previous) w += metrics.kerning(previous, c);
            w += metrics.advance(c);
            previous = c;
        }
        return w;
    }
    void append(std::u32string_view s) {
        // Measured before the text grows: widthOf reads text.back(), which would otherwise be the
        // last character of s itself.
        width += widthOf(s);
        text.append(s);
    }
};

void finishLine(LineBuilder& line, TextLayout& layout) {
    layout.lines.push_back({utf8::encode(line.text), line.width});
    line.text.clear();
    line.width = 0.f;
}

// A maxWidth of zero or less means no limit.
bool fits(const LineBuilder& line, std::u32string_view s, float maxWidth) {
    return maxWidth <= 0.f || line.width + line.widthOf(s) <= maxWidth + kFitTolerance;
}

// Expects a paragraph without line feeds and adds at least one line, even for an empty one. With
// FixedMetrics of size 10 and maxWidth 20, "ab cd" first places "ab" (10); " cd" would add 15 and
// reach 25, so the line ends, the space goes, and "cd" starts the next line.
void layoutParagraph(std::u32string_view p, const FontMetrics& metrics, float maxWidth, TextLayout& layout) {
    LineBuilder line(metrics);
    std::u32string_view spaces;  // waiting for the next word to be placed after them
    size_t i = 0;
    while (i < p.size()) {
        if (p[i] == U' ') {
            size_t j = i;
            while (j < p.size() && p[j] == U' ') ++j;
            spaces = p.substr(i, j - i);
            i = j;
            continue;
        }
        size_t j = i + 1;
        // A wide character is a word by itself, which allows a break on either side of it; other
        // characters run on to the next space or wide one.
        if (!isEastAsianWide(p[i])) {
            while (j < p.size() && p[j] != U' ' && !isEastAsianWide(p[j])) ++j;
        }
        std::u32string_view word = p.substr(i, j - i);
        std::u32string joined(spaces);
        joined.append(word);
        if (fits(line, joined, maxWidth)) {
            line.append(joined);
        } else if (!line.text.empty()) {
            finishLine(line, layout);  // the spaces at the break go
            spaces = {};
            // i has not moved, so the same word is tried again. The line is now empty, so this
            // branch cannot be taken twice in a row.
            continue;  // place the word on the new line
        } else {
            // Too long for a line of its own: break between its characters,
            // at least one character a line.
            line.append(spaces);
            for (char32_t c : word) {
                std::u32string_view one(&c, 1);
                // The check for an empty line stops a character wider than maxWidth from producing
                // empty lines for ever. The last piece stays in the builder, so the next word may
                // follow it.
                if (!line.text.empty() && !fits(line, one, maxWidth)) finishLine(line, layout);
                line.append(one);
            }
        }
        spaces = {};
        i = j;
    }
    // Trailing spaces count towards the width when they fit and are dropped otherwise.
    if (!spaces.empty() && fits(line, spaces, maxWidth)) line.append(spaces);
    finishLine(line, layout);
}

}  // namespace

bool isEastAsianWide(char32_t c) {
    if (c < kWide[0].first) return false;
    // Finds the first range that starts after c; only the one before it can hold c. For 0x3040
    // that is 0x2E80 to 0x303E, which ends too early, so the answer is false.
    auto it =
        std::upper_bound(std::begin(kWide), std::end(kWide), c, [](char32_t v, const Range& r) { return v < r.first; });
    return it != std::begin(kWide) && c <= std::prev(it)->last;
}

float FixedMetrics::advance(char32_t c) const { return (isEastAsianWide(c) ? 1.f : 0.5f) * _size; }

float FontMetrics::runWidth(std::string_view ascii) const { return asciiRunWidth(*this, ascii); }

namespace {

// One ASCII word, not wrapped (a score, a clock): one line, measured from its
// bytes as the general path measures its one word.
bool layoutAsciiWord(std::string_view text, const FontMetrics& metrics, float maxWidth, TextLayout& layout) {
    // The layout is not touched before all the checks have passed, so after false the general path
    // starts from what the caller gave.
    if (maxWidth > 0.f) return false;
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80 || c == ' ' || c == '\n' || c == '\r') return false;
    const float width = metrics.runWidth(text);
    // Keeps the first line's string, whose storage the assignment below can reuse.
    layout.lines.resize(1);
    layout.lines[0].text.assign(text);
    layout.lines[0].width = width;
    layout.size = Size(std::max(0.f, width), metrics.lineHeight());
    return true;
}

}  // namespace

TextLayout layoutText(std::string_view text, const FontMetrics& metrics, float maxWidth) {
    TextLayout layout;
    layoutText(text, metrics, maxWidth, layout);
    return layout;
}

void layoutText(std::string_view text, const FontMetrics& metrics, float maxWidth, TextLayout& layout) {
    // No text has no lines, unlike "\n", which gives two empty lines and the height of both.
    if (text.empty()) {
        layout.lines.clear();
        layout.size = Size();
        return;
    }
    if (layoutAsciiWord(text, metrics, maxWidth, layout)) return;
    layout.lines.clear();
    std::u32string all = utf8::decode(text);
    // Makes "\r\n" break once, as "\n" does; a carriage return alone disappears without a break.
    std::erase(all, U'\r');
    std::u32string_view rest(all);
    while (true) {
        size_t br = rest.find(U'\n');
        layoutParagraph(rest.substr(0, br), metrics, maxWidth, layout);
        if (br == std::u32string_view::npos) break;
        // After a final "\n" this is an empty view, which still gets a line of its own: "a\n" has
        // two lines.
        rest = rest.substr(br + 1);
    }
    float widest = 0.f;
    for (const TextLine& l : layout.lines) widest = std::max(widest, l.width);
    layout.size = Size(widest, metrics.lineHeight() * static_cast<float>(layout.lines.size()));
}

}  // namespace engine
