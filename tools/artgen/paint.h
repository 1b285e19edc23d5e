#pragma once
// Drawing helpers over cairo: colours, shapes and captions set in fixed font
// files (no font lookup, so the same files give the same pixels everywhere).

#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <string>
#include <string_view>

namespace artgen {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
    Rgba mix(const Rgba& other, double t) const;  // t = 0 gives this colour
    Rgba lighter(double t) const;                 // towards white
    Rgba darker(double t) const;                  // towards black
    Rgba alpha(double a2) const { return {r, g, b, a2}; }
};

// "#rrggbb", "#rrggbbaa" or a name of the palette (the eight block colours,
// white, black, grey, gold, ...); `fallback` for anything else or empty.
Rgba parseColour(std::string_view text, Rgba fallback);
void setColour(cairo_t* cr, const Rgba& c);

// Which face sets a caption.
enum class Script { Latin, Korean, Japanese, SimplifiedChinese, TraditionalChinese };

// The font files the captions are set in: a bold and a regular Latin face and
// one CJK collection holding the Korean, Japanese and Chinese faces.
class Fonts {
public:
    Fonts(const std::string& latinBold, const std::string& latinRegular, const std::string& cjkBold);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Empty when every face loaded, else what failed.
    const std::string& error() const { return _error; }
    cairo_font_face_t* face(Script script, bool bold = true) const;
    FT_Face ftFace(Script script, bool bold = true) const;

private:
    FT_Library _library = nullptr;
    FT_Face _faces[6] = {};  // latin bold, latin regular, ko, ja, zh-Hans, zh-Hant; owned until handed to cairo
    FT_Face _ft[6] = {};     // the same faces, owned by the cairo faces
    cairo_font_face_t* _cairo[6] = {};
    std::string _error;
    int index(Script script, bool bold) const;
};

// The script a caption needs: Hangul -> Korean, kana -> Japanese, else Latin
// unless `hint` ("kr", "jp", "sc", "tc", "latin") says otherwise.
Script scriptFor(std::string_view text, std::string_view hint);

// The first character of `text` the face cannot set, or 0.
char32_t missingGlyph(FT_Face face, std::string_view text);

struct Box {
    double x = 0, y = 0, w = 0, h = 0;
    double cx() const { return x + w / 2; }
    double cy() const { return y + h / 2; }
    Box inset(double d) const { return {x + d, y + d, w - 2 * d, h - 2 * d}; }
};

struct TextStyle {
    Script script = Script::Latin;
    int align = 0;  // -1 left, 0 centre, 1 right within the box
    bool bold = true;
    double size = 20;  // the largest size tried
    Rgba fill{1, 1, 1, 1};
    Rgba outline{0, 0, 0, 0};  // drawn when its alpha is above 0
    double outlineWidth = 0;
    Rgba shadow{0, 0, 0, 0};  // a copy one pixel down and right
};

// Fixed text rendering options (grey antialiasing, no hinting), so the
// outlines alone decide the pixels.
void applyFontOptions(cairo_t* cr);

// Sets one line of `text` in the box (centred vertically, aligned as the
// style says), shrinking the size until it fits; returns the size used.
double drawCaption(cairo_t* cr, const Fonts& fonts, std::string_view text, const Box& box, const TextStyle& style);

// Lines separated by '|', each shrunk to fit the width, spread over the box.
void drawLines(cairo_t* cr, const Fonts& fonts, std::string_view text, const Box& box, const TextStyle& style);

// Shapes (paths only; fill or stroke afterwards).
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void regularPolygon(cairo_t* cr, double cx, double cy, double rx, double ry, int sides, double firstDegrees);
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points);

// Fills the current path with a vertical two-colour gradient.
void fillVertical(cairo_t* cr, double y0, double y1, const Rgba& top, const Rgba& bottom, bool preserve = false);

// An image surface of the size, cleared to transparent.
struct Surface {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    int width = 0, height = 0;
    Surface(int w, int h);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
};

}  // namespace artgen
