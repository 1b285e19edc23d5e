/*
 * Checks the path from raw bytes to a measured block of text: UTF-8 decoding, character widths,
 * line breaking and bitmap fonts. layoutText takes its advances from a FontMetrics, so the same
 * layout code runs over FixedMetrics, whose sizes can be worked out by hand, and over a BitmapFont
 * parsed from text. Most tests walk a table of cases and stream the input into the failure
 * message. The last test also covers BitmapFont::load, which remembers hits and misses until the
 * resource root is set, so the order of its steps matters.
 */
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/utf8.h"
#include "engine/nodes/bitmap_font.h"
#include "engine/nodes/text_layout.h"
#include "engine/platform/file_utils.h"
#include "media_fixtures.h"

namespace engine {
namespace {

using namespace testing_media;

// Keeps the text and drops the widths, so that a layout compares directly with a list of strings.
std::vector<std::string> linesOf(const TextLayout& layout) {
    std::vector<std::string> lines;
    for (const TextLine& l : layout.lines) lines.push_back(l.text);
    return lines;
}

using Lines = std::vector<std::string>;

TEST(TextLayout, FixedMetricsMeasureAndWrap) {
    // Size 20: a narrow character is 10 wide, a wide one 20, a line 25 high.
    struct Case {
        const char* text;
        // 0 sets no limit: lines then end at line breaks in the text alone, and spaces at the end
        // still count in the width.
        float maxWidth;
        Lines lines;
        // The widest line by 25 for each line: "a\nbcd\n" gives 30 x 75, because the final newline
        // opens an empty third line.
        Size size;
    };
    // A line may fill the limit exactly: "one two" is 7 x 10 = 70. Spaces at a wrap are dropped,
    // so "one   two" measures 30. A word wider than the limit starts on its own line and is cut by
    // characters, which is why "go" stays alone. Wide characters may part without a space: 가나 is
    // 40 and a third would make 60, over 50. When not even one character fits, each line still
    // takes one, so the layout always advances.
    const Case cases[] = {
        {"", 0, {}, {0, 0}},
        {"Stage", 0, {"Stage"}, {50, 25}},
        {"한국어", 0, {"한국어"}, {60, 25}},
        {"ゴールド 100", 0, {"ゴールド 100"}, {120, 25}},
        {"a\nbcd\n", 0, {"a", "bcd", ""}, {30, 75}},
        {"line\r\nbreak", 0, {"line", "break"}, {50, 50}},
        {"trailing  ", 0, {"trailing  "}, {100, 25}},
        {"one two three", 70, {"one two", "three"}, {70, 50}},
        {"one   two", 40, {"one", "two"}, {30, 50}},
        {"  indented", 200, {"  indented"}, {100, 25}},
        {"abcdefghij", 40, {"abcd", "efgh", "ij"}, {40, 75}},
        {"go abcdefghij", 40, {"go", "abcd", "efgh", "ij"}, {40, 100}},
        {"가나다라마바", 50, {"가나", "다라", "마바"}, {40, 75}},
        {"점수 Score 1", 60, {"점수", "Score", "1"}, {50, 75}},
        {"世界hello", 60, {"世界", "hello"}, {50, 50}},
        {"x\n\ny", 5, {"x", "", "y"}, {10, 75}},
        {"wide한", 5, {"w", "i", "d", "e", "한"}, {20, 125}},
    };
    FixedMetrics metrics(20);
    for (const Case& c : cases) {
        TextLayout layout = layoutText(c.text, metrics, c.maxWidth);
        EXPECT_EQ(linesOf(layout), c.lines) << c.text;
        EXPECT_FLOAT_EQ(layout.size.width, c.size.width) << c.text;
        EXPECT_FLOAT_EQ(layout.size.height, c.size.height) << c.text;
    }
}

TEST(TextLayout, EastAsianWidth) {
    struct Case {
        char32_t c;
        bool wide;
    };
    // Several pairs sit on either side of a range's edge, such as 0x10FF and 0x1100, or 0xD7A3 and
    // 0xD7A4. 0xFF01 is a fullwidth form and 0xFF61 a halfwidth one.
    const Case cases[] = {
        {U'a', false},   {U'é', false},  {U'Ж', false},   {0x10FF, false}, {0x1100, true},  {0x3000, true},
        {0x3042, true},  {0x30AB, true}, {0x4E00, true},  {0x9FFF, true},  {0xAC00, true},  {0xD7A3, true},
        {0xD7A4, false}, {0xFF01, true}, {0xFF61, false}, {0x1F600, true}, {0x20000, true}, {0xFFFD, false},
    };
    // The cast makes a failure print the code as a hexadecimal number.
    for (const Case& c : cases) EXPECT_EQ(isEastAsianWide(c.c), c.wide) << std::hex << uint32_t(c.c);
}

TEST(Utf8, BadBytesBecomeReplacementCharacters) {
    struct Case {
        const char* what;
        std::string bytes;
        std::u32string decoded;
    };
    // Each rejected byte gives its own U+FFFD, not one for the whole sequence: the cut "\xE2\x82"
    // gives two. An ASCII byte that interrupts a sequence is kept, as the "(" is. The literal
    // after \x80 is split because a hex escape would swallow the "b", and the string with a nul
    // needs its length or it would end at the nul.
    const Case cases[] = {
        {"ascii", "ab", U"ab"},
        {"all lengths", "\x24\xC2\xA2\xE2\x82\xAC\xF0\x90\x8D\x88", U"\u0024\u00A2\u20AC\U00010348"},
        {"stray continuation",
         "a\x80"
         "b",
         U"a\uFFFDb"},
        {"cut at the end", "a\xE2\x82", U"a\uFFFD\uFFFD"},
        {"cut by ascii", "\xE2(b", U"\uFFFD(b"},
        {"overlong", "\xC0\xAF", U"\uFFFD\uFFFD"},
        {"overlong three", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"past the range", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"invalid lead", "\xFF\xFE", U"\uFFFD\uFFFD"},
        {"nul inside", std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8::decode(c.bytes), c.decoded) << c.what;
        // Whatever came in, what goes out is valid and reads back the same.
        EXPECT_EQ(utf8::decode(utf8::encode(c.decoded)), c.decoded) << c.what;
    }
    FixedMetrics metrics(10);
    // Two bad bytes become two replacement characters, which are narrow: 2 x 5 = 10 at size 10.
    EXPECT_FLOAT_EQ(layoutText("\xFF\xFE", metrics).size.width, 10.f);
}

TEST(BitmapFont, ReadsTheTextFormat) {
    std::optional<BitmapFont> font = BitmapFont::parse(FileUtils::readString(fixture("score.fnt")));
    ASSERT_TRUE(font);
    EXPECT_FLOAT_EQ(font->lineHeight(), 38.f);
    EXPECT_FLOAT_EQ(font->base(), 30.f);
    ASSERT_EQ(font->pages().size(), 1u);
    // The name holds a space, so a quoted value must not be split there.
    EXPECT_EQ(font->pages()[0], "score digits.png");
    const BitmapGlyph* zero = font->glyph(U'0');
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->rect, Rect(0, 0, 20, 30));
    EXPECT_EQ(zero->offset, Vec2(1, 4));
    EXPECT_FLOAT_EQ(font->advance(U'0'), 22.f);
    EXPECT_FLOAT_EQ(font->advance(U'가'), 32.f);
    EXPECT_FLOAT_EQ(font->advance(U'9'), 0.f);  // not in the font
    EXPECT_FLOAT_EQ(font->kerning(U'1', U'0'), -3.f);

    // "10" kerns, "01" does not; unknown characters take no room.
    struct Case {
        const char* text;
        float width;
    };
    // "10" is 14 + 22 - 3 = 33. In "1 0" the space stands between the pair, so no kerning applies,
    // and in "0x9" just the 0 has a glyph.
    const Case cases[] = {{"10", 14 + 22 - 3}, {"01", 22 + 14}, {"1 0", 14 + 10 + 22}, {"0x9", 22}, {"가0", 32 + 22}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(layoutText(c.text, *font).size.width, c.width) << c.text;
    EXPECT_FLOAT_EQ(layoutText("0\n1", *font).size.height, 76.f);
}

// A short unwrapped word is measured in one go; the line breaking adds the
// same advances and kerning one by one, and both must agree exactly.
TEST(BitmapFont, AWordMeasuredInOneGoMatchesTheLineBreaking) {
    std::optional<BitmapFont> font = BitmapFont::parse(FileUtils::readString(fixture("score.fnt")));
    ASSERT_TRUE(font);
    const FixedMetrics fixed(13);
    // clang-format off
    const std::string texts[] = {"10", "01", "1010110", "0x9", "x", std::string("1\0" "0", 3), "\x7F" "1", "가10",
                                 "1\xC3" "0"};
    // clang-format on
    const FontMetrics* fonts[] = {&*font, &fixed};
    for (const FontMetrics* metrics : fonts) {
        for (const std::string& text : texts) {
            const TextLayout whole = layoutText(text, *metrics);
            // The huge limit sends the text through the line breaking without ever causing a wrap.
            const TextLayout wrapped = layoutText(text, *metrics, 1e6f);
            // Compared with EXPECT_EQ, not EXPECT_FLOAT_EQ, as even a last-bit difference between
            // the two ways counts.
            EXPECT_EQ(whole.size, wrapped.size) << text;
            ASSERT_EQ(whole.lines.size(), 1u) << text;
            ASSERT_EQ(wrapped.lines.size(), 1u) << text;
            EXPECT_EQ(whole.lines[0].text, wrapped.lines[0].text) << text;
            EXPECT_EQ(whole.lines[0].width, wrapped.lines[0].width) << text;
            // The qualified name calls the base class's version, bypassing any override, so a
            // faster runWidth is held to the general one.
            EXPECT_EQ(metrics->runWidth(text), metrics->FontMetrics::runWidth(text)) << text;
        }
    }
    EXPECT_FLOAT_EQ(font->runWidth("1010"), 14 + 22 + 14 + 22 - 3 - 3);  // "10" kerns twice
}

// ASCII codes and the others are kept apart: both find exactly the
// characters the file lists, the last line of a repeated one, and nothing
// for the rest, on either side of the boundary.
TEST(BitmapFont, EveryCodeFindsItsOwnGlyph) {
    // 127 and 128 straddle the end of ASCII, 44032 is 0xAC00 and 1114111 is 0x10FFFF, the last
    // Unicode code point. The second line for 65 differs in each value, so a mix of the two would
    // show.
    std::optional<BitmapFont> font = BitmapFont::parse(
        "common lineHeight=10\n"
        "char id=0 xadvance=1 page=0\n"
        "char id=65 xadvance=2 x=3 y=4 width=5 height=6 xoffset=7 yoffset=8 page=0\n"
        "char id=127 xadvance=3\n"
        "char id=128 xadvance=4\n"
        "char id=65 xadvance=9 x=1 y=2 width=3 height=4 xoffset=5 yoffset=6 page=1\n"
        "char id=44032 xadvance=5\n"
        "char id=1114111 xadvance=6\n");
    ASSERT_TRUE(font);
    struct Case {
        char32_t code;
        float advance;  // 0: not in the font
    };
    const Case cases[] = {{0, 1},   {1, 0},    {64, 0},     {U'A', 9},   {126, 0},      {127, 3},     {128, 4},
                          {129, 0}, {0xFF, 0}, {0xAC00, 5}, {0xAC01, 0}, {0x10FFFF, 6}, {0x110000, 0}};
    for (const Case& c : cases) {
        const BitmapGlyph* g = font->glyph(c.code);
        // An advance of 0 marks a missing character in the table, so each listed one needs an
        // advance above 0.
        EXPECT_EQ(g != nullptr, c.advance > 0) << static_cast<unsigned>(c.code);
        if (g) {
            EXPECT_FLOAT_EQ(g->advance, c.advance) << static_cast<unsigned>(c.code);
        }
        EXPECT_FLOAT_EQ(font->advance(c.code), c.advance) << static_cast<unsigned>(c.code);
    }
    const BitmapGlyph* a = font->glyph(U'A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->rect, Rect(1, 2, 3, 4));
    EXPECT_EQ(a->offset, Vec2(5, 6));
    EXPECT_EQ(a->page, 1);
    // A copy finds its own glyphs.
    const BitmapFont copy = *font;
    // Destroying the source first means that a copy still pointing into it could not pass; one
    // code from each side of the ASCII boundary is then looked up.
    font.reset();
    EXPECT_FLOAT_EQ(copy.advance(127), 3.f);
    EXPECT_FLOAT_EQ(copy.advance(0xAC00), 5.f);
}

TEST(BitmapFont, MalformedTextNeverCrashesAndMissingFilesGiveNothing) {
    const char* cases[] = {
        "",
        "common",
        "common lineHeight=\"unterminated\nchar id=48 xadvance=9",
        "common lineHeight=x base=\nchar id=-5 xadvance=3\nchar id=99999999 xadvance=3\npage id=999 file=a",
        "common lineHeight=10\nchar id=48 xadvance==5 =\nkerning first=1",
    };
    for (const char* text : cases) {
        std::optional<BitmapFont> font = BitmapFont::parse(text);
        // Parsing may fail or succeed here; whatever font results must survive a layout, and the
        // narrow limit makes it go through the line breaking.
        if (font) layoutText("0123", *font, 10);
    }
    // Without a "common" line there is no font, even if the rest reads well.
    EXPECT_FALSE(BitmapFont::parse("info face=x"));

    TempDir root;
    FileUtils::setResourceRoot(root.str());
    LogCapture log;
    EXPECT_EQ(BitmapFont::load("fonts/score.fnt"), nullptr);
    EXPECT_EQ(BitmapFont::load("fonts/score.fnt"), nullptr);
    // Two failed loads log one message, since the second is answered from the remembered miss.
    EXPECT_EQ(log.count("missing bitmap font: fonts/score.fnt"), 1);
    // Looked for once: a file that turns up later is found once the root is set again.
    writeFile(root.path() / "fonts/score.fnt", std::string("common lineHeight=12\nchar id=65 xadvance=7\n"));
    EXPECT_EQ(BitmapFont::load("fonts/score.fnt"), nullptr);
    // Setting the same path again is enough to forget the miss.
    FileUtils::setResourceRoot(root.str());
    const BitmapFont* font = BitmapFont::load("fonts/score.fnt");
    ASSERT_NE(font, nullptr);
    // The same pointer comes back, so a loaded font is shared rather than parsed anew.
    EXPECT_EQ(BitmapFont::load("fonts/score.fnt"), font);
    EXPECT_FLOAT_EQ(font->advance(U'A'), 7.f);
}

}  // namespace
}  // namespace engine
