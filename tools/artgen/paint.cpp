/*
 * Draws shapes, gradients and captions through cairo, and owns the font faces used for the text.
 * Fonts opens FreeType faces from given files and wraps them for cairo; scriptFor picks the script
 * whose face drawCaption then asks for. The path helpers add to the context's current path and
 * leave filling or stroking to the caller, while drawCaption and drawLines paint at once. Surface
 * pairs an image with the context that draws on it. Fonts reports trouble through error(), which
 * has to be checked before its faces are used.
 */
#include "paint.h"

#include "manifest.h"

#include <cairo-ft.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace artgen {

namespace {

struct Named {
    const char* name;
    uint32_t rgb;
};

// The palette: the eight block colours first, then the other tones.
constexpr Named kPalette[] = {
    {"blue", 0x3b82f6},   {"green", 0x22c55e}, {"mint", 0x2dd4bf},   {"orange", 0xf97316}, {"pink", 0xf472b6},
    {"purple", 0xa855f7}, {"red", 0xef4444},   {"yellow", 0xfacc15}, {"white", 0xffffff},  {"black", 0x000000},
    {"grey", 0x94a3b8},   {"dark", 0x1e293b},  {"navy", 0x0f1e3d},   {"gold", 0xf5b301},   {"silver", 0xcbd5e1},
    {"steel", 0x64748b},  {"cyan", 0x22d3ee},  {"lime", 0x84cc16},   {"brown", 0x92400e},  {"cream", 0xfef3c7},
};

// Gives -1 for anything but a hex digit, which parseColour takes as a reason to use its fallback.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes one UTF-8 character at `i`, moving past it; malformed bytes read as
// U+FFFD.
char32_t nextChar(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    // The mask keeps the payload bits of the lead byte, 5, 4 or 3 of them. For C3 A9: 0xC3 & 0x1F
    // is 3, then (3 << 6) | 0x29 gives U+00E9.
    char32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size()) return 0xFFFD;
        unsigned char d = static_cast<unsigned char>(s[i]);
        // The byte that breaks the sequence is not consumed, so the next call decodes it as a
        // fresh character.
        if ((d & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (d & 0x3F);
        ++i;
    }
    return cp;
}

void textPathAt(cairo_t* cr, std::string_view text, double x, double y) {
    // A string_view need not end in a null byte, which cairo's text calls require.
    std::string copy(text);
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, copy.c_str());
}

}  // namespace

void applyFontOptions(cairo_t* cr) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

// `t` is not clamped, and alpha is blended like the colours. lighter and darker pass in their own
// alpha so that it stays the same.
Rgba Rgba::mix(const Rgba& o, double t) const {
    return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
}
Rgba Rgba::lighter(double t) const { return mix({1, 1, 1, a}, t); }
Rgba Rgba::darker(double t) const { return mix({0, 0, 0, a}, t); }

Rgba parseColour(std::string_view text, Rgba fallback) {
    if (text.empty()) return fallback;
    // Other lengths, such as "#fff", go on to the palette search and end at the fallback. In
    // "#ff8000" the digit pairs give 255, 128 and 0, each divided by 255.
    if (text[0] == '#' && (text.size() == 7 || text.size() == 9)) {
        int v[8] = {};
        for (size_t i = 1; i < text.size(); ++i) {
            v[i - 1] = hexDigit(text[i]);
            if (v[i - 1] < 0) return fallback;
        }
        Rgba c{(v[0] * 16 + v[1]) / 255.0, (v[2] * 16 + v[3]) / 255.0, (v[4] * 16 + v[5]) / 255.0, 1.0};
        if (text.size() == 9) c.a = (v[6] * 16 + v[7]) / 255.0;
        return c;
    }
    for (const Named& n : kPalette) {
        if (text == n.name) {
            return {((n.rgb >> 16) & 0xFF) / 255.0, ((n.rgb >> 8) & 0xFF) / 255.0, (n.rgb & 0xFF) / 255.0, 1.0};
        }
    }
    return fallback;
}

void setColour(cairo_t* cr, const Rgba& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

// On failure the constructor returns normally with _error set and the cairo faces null; what was
// opened stays in _faces for the destructor to close.
Fonts::Fonts(const std::string& latinBold, const std::string& latinRegular, const std::string& cjkBold) {
    if (FT_Init_FreeType(&_library) != 0) {
        _error = "FreeType did not start";
        return;
    }
    auto open = [&](const std::string& file, long index, FT_Face* out) {
        if (FT_New_Face(_library, file.c_str(), index, out) != 0) {
            _error = "cannot open font " + file;
            *out = nullptr;
        }
    };
    open(latinBold, 0, &_faces[0]);
    open(latinRegular, 0, &_faces[1]);
    // The collection's faces by family name, whatever their order in the file.
    const char* families[4] = {"Noto Sans CJK KR", "Noto Sans CJK JP", "Noto Sans CJK SC", "Noto Sans CJK TC"};
    FT_Face probe = nullptr;
    // Index -1 asks FreeType just for the number of faces in the file; this probe face is closed
    // again before the real ones are opened.
    open(cjkBold, -1, &probe);
    long count = probe ? probe->num_faces : 0;
    if (probe) FT_Done_Face(probe);
    for (long i = 0; i < count && _error.empty(); ++i) {
        FT_Face face = nullptr;
        open(cjkBold, i, &face);
        if (!face) break;
        bool kept = false;
        for (int k = 0; k < 4; ++k) {
            // The first face of each family wins. Further matches and other families in the
            // collection are closed below.
            if (!_faces[2 + k] && face->family_name && std::strcmp(face->family_name, families[k]) == 0) {
                _faces[2 + k] = face;
                kept = true;
                break;
            }
        }
        if (!kept) FT_Done_Face(face);
    }
    for (int k = 0; k < 6 && _error.empty(); ++k) {
        if (!_faces[k]) {
            _error = k < 2 ? "a Latin face is missing" : std::string("no face ") + families[k - 2] + " in " + cjkBold;
            break;
        }
    }
    if (!_error.empty()) return;
    // Each cairo face owns its FreeType face from here on and closes it when
    // cairo lets go of it, which may be later than our own release.
    static const cairo_user_data_key_t kOwnedFace{};
    for (int k = 0; k < 6; ++k) {
        _cairo[k] = cairo_ft_font_face_create_for_ft_face(_faces[k], 0);
        // cairo uses the key's address to tell the attached data apart, and calls the function
        // when it destroys the font face.
        cairo_font_face_set_user_data(_cairo[k], &kOwnedFace, _faces[k],
                                      [](void* face) { FT_Done_Face(static_cast<FT_Face>(face)); });
        _ft[k] = _faces[k];
        // Clearing the slot hands over ownership; otherwise the destructor would close the same
        // face a second time.
        _faces[k] = nullptr;
    }
}

// cairo permits the reset below only when none of its objects are in use any more, so surfaces and
// contexts must be gone before Fonts is destroyed.
Fonts::~Fonts() {
    for (cairo_font_face_t* f : _cairo)
        if (f) cairo_font_face_destroy(f);
    for (FT_Face f : _faces)
        if (f) FT_Done_Face(f);
    // cairo's caches hold the faces until they are reset; only then may the
    // library that made them go.
    cairo_debug_reset_static_data();
    if (_library) FT_Done_FreeType(_library);
}

// The numbers match the slots filled by the constructor. There is one face per CJK script, so
// `bold` matters for Latin alone.
int Fonts::index(Script script, bool bold) const {
    switch (script) {
        case Script::Korean: return 2;
        case Script::Japanese: return 3;
        case Script::SimplifiedChinese: return 4;
        case Script::TraditionalChinese: return 5;
        case Script::Latin: break;
    }
    return bold ? 0 : 1;
}

cairo_font_face_t* Fonts::face(Script script, bool bold) const { return _cairo[index(script, bold)]; }
FT_Face Fonts::ftFace(Script script, bool bold) const { return _ft[index(script, bold)]; }

// A known hint settles it without looking at the text; an unknown one is ignored. The Chinese
// scripts can be reached through a hint only.
Script scriptFor(std::string_view text, std::string_view hint) {
    if (hint == "kr") return Script::Korean;
    if (hint == "jp") return Script::Japanese;
    if (hint == "sc") return Script::SimplifiedChinese;
    if (hint == "tc") return Script::TraditionalChinese;
    if (hint == "latin") return Script::Latin;
    size_t i = 0;
    bool han = false;
    while (i < text.size()) {
        char32_t c = nextChar(text, i);
        if ((c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F))
            return Script::Korean;
        if (c >= 0x3040 && c <= 0x30FF) return Script::Japanese;
        // Han characters are shared between the languages, so they are just remembered while the
        // scan looks for Hangul or kana. Text with Han but neither of those counts as Japanese.
        if (c >= 0x4E00 && c <= 0x9FFF) han = true;
    }
    return han ? Script::Japanese : Script::Latin;
}

char32_t missingGlyph(FT_Face face, std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        char32_t c = nextChar(text, i);
        if (c == ' ' || c == '\n') continue;
        // FreeType returns glyph 0 for a character the face lacks. Malformed bytes are looked up
        // as U+FFFD, so they can be reported here too.
        if (FT_Get_Char_Index(face, c) == 0) return c;
    }
    return 0;
}

// The context should have no current path on entry: cairo_save does not set it aside, and the
// first fill would paint it too. Empty text draws nothing and returns 0.
double drawCaption(cairo_t* cr, const Fonts& fonts, std::string_view text, const Box& box, const TextStyle& style) {
    if (text.empty()) return 0;
    std::string copy(text);
    cairo_save(cr);
    applyFontOptions(cr);
    cairo_set_font_face(cr, fonts.face(style.script, style.bold));
    double size = style.size;
    cairo_text_extents_t ext{};
    for (;;) {
        cairo_set_font_size(cr, size);
        cairo_text_extents(cr, copy.c_str(), &ext);
        double room = style.outlineWidth;
        // The outline reaches half its width past the ink on either side, hence one full width per
        // direction. Size 20 goes to 18.8, then 17.67 and so on; at 4 the loop stops, and the text
        // is drawn even if it still overflows.
        if ((ext.width + room <= box.w && ext.height + room <= box.h) || size <= 4) break;
        size = std::max(4.0, size * 0.94);
    }
    // The ink of the text sits in the box: centred vertically, placed by the alignment.
    double pad = style.outlineWidth / 2;
    // Subtracting the bearing places the ink rather than the text origin. With box.x 10, outline
    // width 4 and bearing 1, x is 11: ink starts at 12 and the outline at 10.
    double x = style.align < 0   ? box.x + pad - ext.x_bearing
               : style.align > 0 ? box.x + box.w - pad - ext.x_bearing - ext.width
                                 : box.cx() - ext.x_bearing - ext.width / 2;
    double y = box.cy() - ext.y_bearing - ext.height / 2;
    // Shadow, outline and fill are painted in this order so that the fill covers the inner half of
    // the stroke. Every pass builds the path anew because filling or stroking clears it.
    if (style.shadow.a > 0) {
        textPathAt(cr, text, x + 1.5, y + 2);
        setColour(cr, style.shadow);
        cairo_fill(cr);
    }
    if (style.outline.a > 0 && style.outlineWidth > 0) {
        textPathAt(cr, text, x, y);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_width(cr, style.outlineWidth);
        setColour(cr, style.outline);
        cairo_stroke(cr);
    }
    textPathAt(cr, text, x, y);
    setColour(cr, style.fill);
    cairo_fill(cr);
    cairo_restore(cr);
    return size;
}

void drawLines(cairo_t* cr, const Fonts& fonts, std::string_view text, const Box& box, const TextStyle& style) {
    std::vector<std::string> lines = splitText(text, '|');
    // splitText returns at least one piece, so this does not divide by zero. An empty piece keeps
    // its row: "a||b" leaves the middle third blank.
    double step = box.h / static_cast<double>(lines.size());
    TextStyle lineStyle = style;
    // A box 60 high with three lines gives steps of 20 and a size of at most 16. Lines then shrink
    // separately and may end up at different sizes.
    lineStyle.size = std::min(style.size, step * 0.8);
    for (size_t i = 0; i < lines.size(); ++i) {
        drawCaption(cr, fonts, lines[i], {box.x, box.y + step * static_cast<double>(i), box.w, step}, lineStyle);
    }
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Limits the radius to half the shorter side: 100 by 20 with radius 30 uses 10, giving round
    // ends.
    r = std::max(0.0, std::min({r, w / 2, h / 2}));
    // Without a new sub-path, cairo would draw a line from the current point to the first arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void regularPolygon(cairo_t* cr, double cx, double cy, double rx, double ry, int sides, double firstDegrees) {
    // Angles count counter-clockwise with y up, as on the screen of the game.
    for (int k = 0; k < sides; ++k) {
        double a = (firstDegrees + 360.0 * k / sides) * M_PI / 180.0;
        double px = cx + rx * std::cos(a);
        // The minus turns y-up angles into cairo's y-down coordinates, so firstDegrees = 90 puts
        // the first corner at the top.
        double py = cy - ry * std::sin(a);
        if (k == 0) cairo_move_to(cr, px, py);
        else cairo_line_to(cr, px, py);
    }
    cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points) {
    for (int k = 0; k < points * 2; ++k) {
        double r = k % 2 == 0 ? outer : inner;
        // Starts at the top and alternates outer and inner corners; five points make ten corners,
        // 36 degrees apart.
        double a = -M_PI / 2 + M_PI * k / points;
        double px = cx + r * std::cos(a);
        double py = cy + r * std::sin(a);
        if (k == 0) cairo_move_to(cr, px, py);
        else cairo_line_to(cr, px, py);
    }
    cairo_close_path(cr);
}

// Above y0 and below y1 the end colours simply continue. The gradient stays the context's source
// afterwards, so set a colour before drawing anything else. With `preserve` the path remains, for
// instance for a stroke.
void fillVertical(cairo_t* cr, double y0, double y1, const Rgba& top, const Rgba& bottom, bool preserve) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, p);
    if (preserve) cairo_fill_preserve(cr);
    else cairo_fill(cr);
    // The context holds its own reference to the pattern, so this releases just ours.
    cairo_pattern_destroy(p);
}

Surface::Surface(int w, int h) : width(w), height(h) {
    // In this format colours are stored premultiplied by alpha, in native byte order, which
    // matters to code that reads the pixels directly.
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
}

Surface::~Surface() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

}  // namespace artgen
