/*
 * Draws one manifest entry into a surface: its look name selects a function from a table, which
 * reads its parameters through a shared context and paints in pixels with y down. The context also
 * carries the error: a look that meets a missing glyph or an unknown icon records it and goes on,
 * and drawLook reports failure at the end. Most looks layer a body, then icons, then captions, so
 * the order of calls decides what covers what. Glyphs of bitmap fonts and country flags have their
 * own entry points, which take the surface directly and do not go through the table.
 */
#include "looks.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

#include "icons.h"

namespace artgen {

namespace {

// What a look works with: the canvas, the entry's size and parameters, and
// the fonts. A caption the fonts cannot set is an error of the manifest.
struct Ctx {
    // drawLook fills this struct by position, so the order of the members matters. The entry and
    // the fonts are references that must outlive the drawing.
    cairo_t* cr;
    double w, h;
    const Entry& e;
    const Fonts& fonts;
    // Empty as long as all went well. A later error replaces an earlier one, and nothing stops the
    // look that caused it.
    std::string error;

    Rgba colour(std::string_view key, const Rgba& fallback) const { return parseColour(e.get(key), fallback); }
    // For defaults written as text: the default is itself parsed first and then serves as the
    // fallback for the entry's own value.
    Rgba colour(std::string_view key, std::string_view fallback) const {
        return parseColour(e.get(key), parseColour(fallback, {}));
    }
    double num(std::string_view key, double fallback) const { return e.number(key, fallback); }
    std::string str(std::string_view key, std::string_view fallback = {}) const { return e.get(key, fallback); }

    // The script hint of the entry's captions: the font= parameter, else the
    // language variant in the name ("_kr", "_jp").
    std::string scriptHint() const {
        std::string hint = str("font");
        if (!hint.empty()) return hint;
        // The dot is part of the match, so the variant has to stand right before the extension:
        // "ok_kr.png" gives kr, while "ok_kr_big.png" gives no hint.
        if (e.name.find("_kr.") != std::string::npos) return "kr";
        if (e.name.find("_jp.") != std::string::npos) return "jp";
        return {};
    }

    // Sets just script, size and fill and leaves the rest of TextStyle at its defaults; callers
    // add outline, alignment or weight before they draw. The text is needed here because the
    // script is chosen from its characters together with the hint.
    TextStyle style(std::string_view text, double size, const Rgba& fill) const {
        TextStyle s;
        s.script = scriptFor(text, scriptHint());
        s.size = size;
        s.fill = fill;
        return s;
    }

    // Sets a caption; records an error when a character has no glyph.
    void text(std::string_view text, const Box& box, const TextStyle& s) {
        if (text.empty()) return;
        // The check uses the face for the style's script and weight, so both must be final before
        // this call. A nonzero result is the character that has no glyph; the caption is then left
        // out whole. The message is cut to fit the buffer if the name is long.
        if (char32_t c = missingGlyph(fonts.ftFace(s.script, s.bold), text)) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "no glyph for U+%04X in the caption of %s", static_cast<unsigned>(c),
                          e.name.c_str());
            error = buf;
            return;
        }
        drawCaption(cr, fonts, text, box, s);
    }

    void lines(std::string_view text, const Box& box, const TextStyle& s) {
        // The whole text is checked before any of it is drawn, so a single missing character
        // leaves the block blank.
        if (char32_t c = missingGlyph(fonts.ftFace(s.script, s.bold), text)) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "no glyph for U+%04X in the text of %s", static_cast<unsigned>(c),
                          e.name.c_str());
            error = buf;
            return;
        }
        drawLines(cr, fonts, text, box, s);
    }

    void icon(std::string_view name, double cx, double cy, double size, const Rgba& c) {
        // No name means no icon and is fine; a name that is not in the icon table is recorded as
        // an error.
        if (!name.empty() && !drawIcon(cr, name, cx, cy, size, c)) error = "unknown icon " + std::string(name);
    }
};

Rgba outlineFor(const Rgba& fill) { return fill.darker(0.65).alpha(0.9); }

// The outline of a shape named by shape=: rect, round, pill, circle.
void shapePath(cairo_t* cr, std::string_view shape, const Box& b, double radius) {
    // Adds to the path without painting. Pill and circle take their radius from the shorter side
    // and ignore the argument, so a circle in a wide box sits in its middle. Any other name, not
    // just "round", ends as a rounded rectangle.
    if (shape == "rect") cairo_rectangle(cr, b.x, b.y, b.w, b.h);
    else if (shape == "pill") roundedRect(cr, b.x, b.y, b.w, b.h, std::min(b.w, b.h) / 2);
    else if (shape == "circle") cairo_arc(cr, b.cx(), b.cy(), std::min(b.w, b.h) / 2, 0, 2 * M_PI);
    else roundedRect(cr, b.x, b.y, b.w, b.h, radius);
}

// A filled, edged body with a soft highlight across its upper half.
void body(Ctx& c, std::string_view shape, const Box& b, const Rgba& fill, const Rgba& fill2, const Rgba& edge,
          double edgeWidth, double radius, bool gloss) {
    cairo_t* cr = c.cr;
    shapePath(cr, shape, b, radius);
    // The last argument keeps the path after the fill, because the gloss needs it as a clip. Both
    // branches below then get rid of it, since a path left over would be stroked together with the
    // edge.
    fillVertical(cr, b.y, b.y + b.h, fill, fill2, true);
    if (gloss) {
        cairo_save(cr);
        // The clip uses up the kept path and holds the highlight inside the rounded corners. The
        // restore lifts it again; otherwise it would also cut what is drawn later.
        cairo_clip(cr);
        cairo_rectangle(cr, b.x, b.y, b.w, b.h * 0.45);
        fillVertical(cr, b.y, b.y + b.h * 0.45, {1, 1, 1, 0.28}, {1, 1, 1, 0.06});
        cairo_restore(cr);
    } else {
        cairo_new_path(cr);
    }
    if (edgeWidth > 0) {
        // The line is centred on its path, so the path moves in by half the width to keep the
        // outer side on the box. The radius shrinks by the same amount to stay parallel: an edge
        // of 6 on a radius of 20 is drawn 3 further in with a radius of 17.
        shapePath(cr, shape, b.inset(edgeWidth / 2), std::max(0.0, radius - edgeWidth / 2));
        setColour(cr, edge);
        cairo_set_line_width(cr, edgeWidth);
        cairo_stroke(cr);
    }
}

// plate: the general look of buttons, panels, badges, captions and icons.
// shape (round, rect, pill, circle, none), fill, fill2, edge, edgew, radius,
// gloss, caption, size, text, outline, icon, iconsize, iconcolour, layout
// (left, top), label (a small caption in the upper left), sub (a second,
// smaller caption line).
void plate(Ctx& c) {
    const double w = c.w, h = c.h;
    std::string shape = c.str("shape", "round");
    Rgba fill = c.colour("fill", "blue");
    Rgba fill2 = c.colour("fill2", fill.darker(0.22));
    Rgba edge = c.colour("edge", fill.darker(0.45));
    // The defaults scale with the shorter side. A plate of 200 by 100 gets an edge of 5 and a
    // radius of 22, and a padding of 8 further down, as 8 percent of 100 beats one and a half
    // edges, 7.5.
    double edgeWidth = c.num("edgew", std::max(2.0, std::min(w, h) * 0.05));
    double radius = c.num("radius", std::min(w, h) * 0.22);
    Box whole{0, 0, w, h};
    Box b = whole.inset(c.num("inset", 1));
    if (shape != "none") body(c, shape, b, fill, fill2, edge, edgeWidth, radius, c.num("gloss", 1) != 0);

    Rgba textColour = c.colour("text", "white");
    // Without a body there is no fill behind the letters to match, so the outline falls back to a
    // fixed dark blue.
    Rgba outline = c.colour("outline", shape == "none" ? Rgba{0.05, 0.07, 0.15, 0.9} : outlineFor(fill));
    std::string caption = c.str("caption");
    std::string sub = c.str("sub");
    std::string label = c.str("label");
    std::string icon = c.str("icon");
    double pad = std::max(edgeWidth * 1.5, std::min(w, h) * 0.08);
    Box inner = b.inset(pad);
    if (!label.empty()) {
        double lh = h * c.num("labelsize", 0.3);
        TextStyle s = c.style(label, lh, c.colour("labelcolour", textColour.alpha(0.75)));
        s.align = -1;
        c.text(label, {inner.x, b.y + pad * 0.4, inner.w * 0.7, lh}, s);
    }
    // Without layout= the shape of the entry decides: 200 by 100 is wider than 160 and puts the
    // icon to the left of the caption, 150 by 100 puts it above. It matters only when there are
    // both an icon and a caption.
    std::string layout = c.str("layout", w > h * 1.6 ? "left" : "top");
    Box textBox = inner;
    if (!icon.empty()) {
        Rgba ic = c.colour("iconcolour", textColour);
        if (caption.empty()) {
            // An icon alone is centred on the whole image, not on the padded box. iconx and icony
            // shift it by fractions of the width and height, so iconx=0.1 on a width of 200 moves
            // it 20 to the right; they have no effect beside a caption.
            double s = std::min(w, h) * c.num("iconsize", 0.62);
            c.icon(icon, w / 2 + c.num("iconx", 0) * w, h / 2 + c.num("icony", 0) * h, s, ic);
        } else if (layout == "left") {
            // The icon's side comes from the height of the padded box, and the caption loses 1.1
            // times that side on the left. With a padded height of 80 the icon is 72 wide and the
            // caption starts 79.2 from the left of that box.
            double s = inner.h * c.num("iconsize", 0.9);
            c.icon(icon, inner.x + s / 2, inner.cy(), s, ic);
            textBox = {inner.x + s * 1.1, inner.y, inner.w - s * 1.1, inner.h};
        } else {
            double s = inner.h * c.num("iconsize", 0.55);
            c.icon(icon, w / 2, inner.y + s / 2, s, ic);
            textBox = {inner.x, inner.y + s, inner.w, inner.h - s};
        }
    }
    if (!caption.empty()) {
        // The size follows the room the icon left over, but is at most half the plate's height
        // unless size= says otherwise.
        double size = c.num("size", std::min(textBox.h * 0.9, h * 0.5));
        TextStyle s = c.style(caption, size, textColour);
        s.outline = outline;
        s.outlineWidth = c.num("outlinew", std::max(1.5, size * 0.14));
        s.align = static_cast<int>(c.num("align", 0));
        if (!sub.empty()) {
            // The two lines overlap a little: the caption gets the top 62 percent and the second
            // line starts at 60. The second line is set at half the size, and it is drawn only
            // when there is a caption as well.
            Box top{textBox.x, textBox.y, textBox.w, textBox.h * 0.62};
            Box bottom{textBox.x, textBox.y + textBox.h * 0.6, textBox.w, textBox.h * 0.4};
            c.text(caption, top, s);
            TextStyle ss = c.style(sub, size * 0.5, textColour.alpha(0.9));
            ss.align = s.align;
            c.text(sub, bottom, ss);
        } else {
            c.text(caption, textBox, s);
        }
    }
}

// board: a large window: a dark rounded panel with a lighter inner area and
// an optional header band carrying a title.
void board(Ctx& c) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h;
    Rgba fill = c.colour("fill", "#23345e");
    Rgba edge = c.colour("edge", "#f8d66d");
    double radius = c.num("radius", std::min(w, h) * 0.06);
    double ew = c.num("edgew", 6);
    Box b = Box{0, 0, w, h}.inset(ew / 2 + 1);
    body(c, "round", b, fill.lighter(0.08), fill.darker(0.2), edge, ew, radius, false);
    // band= is a fraction of the height and turns into pixels here: 0.12 on a height of 600 gives
    // 72. The inner area gives up that much at its top, so it starts one margin below the header.
    double band = c.num("band", 0) * h;
    Box inner = b.inset(c.num("margin", std::min(w, h) * 0.05));
    if (band > 0) inner = {inner.x, inner.y + band, inner.w, inner.h - band};
    if (c.num("inner", 1) != 0) {
        roundedRect(cr, inner.x, inner.y, inner.w, inner.h, radius * 0.6);
        setColour(cr, c.colour("innerfill", fill.lighter(0.14).alpha(0.85)));
        cairo_fill(cr);
    }
    if (band > 0) {
        // The header lies inside the gold or chosen edge on three sides and ends at b.y + band.
        // With a band of 72 and an edge of 6 it is 66 high, so the band has to be taller than the
        // edge.
        Box hb{b.x + ew, b.y + ew, b.w - 2 * ew, band - ew};
        roundedRect(cr, hb.x, hb.y, hb.w, hb.h, radius * 0.7);
        fillVertical(cr, hb.y, hb.y + hb.h, c.colour("bandfill", edge), c.colour("bandfill", edge).darker(0.25));
        std::string title = c.str("title");
        TextStyle s = c.style(title, hb.h * 0.6, c.colour("text", "white"));
        s.outline = outlineFor(c.colour("bandfill", edge));
        s.outlineWidth = hb.h * 0.08;
        c.text(title, hb.inset(hb.h * 0.15), s);
    }
}

// block: a breakable block: colour=, hp= 1..4, shown by its shade and pips.
void block(Ctx& c) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h;
    int hp = std::clamp(static_cast<int>(c.num("hp", 1)), 1, 9);
    Rgba base = c.colour("colour", "blue");
    // Indexed by hit points; entry 0 only fills the place that the clamp rules out. A negative
    // value means lighter: 1 is 12 percent lighter, 2 the plain colour, 3 and 4 darker. Above 4 a
    // fixed shade is used, and testing hp first keeps the index within the five entries.
    const double shade[] = {0, -0.12, 0.0, 0.16, 0.3};
    base = hp <= 4 ? (shade[hp] < 0 ? base.lighter(-shade[hp]) : base.darker(shade[hp])) : base.darker(0.35);
    Box b = Box{0, 0, w, h}.inset(1);
    body(c, "round", b, base.lighter(0.22), base.darker(0.12), base.darker(0.5), 2, h * 0.2, true);
    // One pip per hit point, in a row across the middle.
    int pips = std::min(hp, 4);
    double r = h * 0.09, gap = h * 0.34;
    // Centres the row whatever its length. Three pips on a block of 100 by 40 have a gap of 13.6
    // and sit at 36.4, 50 and 63.6.
    double x0 = w / 2 - gap * (pips - 1) / 2;
    for (int i = 0; i < pips; ++i) {
        cairo_arc(cr, x0 + gap * i, h / 2, r, 0, 2 * M_PI);
        setColour(cr, {1, 1, 1, 0.85});
        cairo_fill_preserve(cr);
        setColour(cr, base.darker(0.55));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
}

// special: the four special blocks: kind=gold, bomb, missile, steel.
void special(Ctx& c) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h;
    std::string kind = c.str("kind");
    Box b = Box{0, 0, w, h}.inset(1);
    if (kind == "gold") {
        body(c, "round", b, parseColour("#ffe27a", {}), parseColour("#d99a00", {}), parseColour("#8a5a00", {}), 2,
             h * 0.18, true);
        c.icon("coin", w / 2, h / 2, h * 0.62, parseColour("#fff3c4", {}));
    } else if (kind == "bomb") {
        body(c, "round", b, parseColour("#7f1d1d", {}), parseColour("#3b0a0a", {}), parseColour("#fca5a5", {}), 2,
             h * 0.18, false);
        // Warning stripes at both ends.
        cairo_save(cr);
        roundedRect(cr, b.x, b.y, b.w, b.h, h * 0.18);
        cairo_clip(cr);
        setColour(cr, parseColour("#facc15", {}).alpha(0.85));
        // A stripe leans right by the full height, so the loop starts one height left of the block
        // to fill the upper left corner. Stripes whose foot falls between 22 and 72 percent of the
        // width are left out to make room for the bomb. For 200 by 40 those at 60 to 140 are
        // dropped.
        for (double x = -h; x < w + h; x += h * 0.5) {
            if (x > w * 0.22 && x < w * 0.72) continue;
            cairo_move_to(cr, x, h);
            cairo_line_to(cr, x + h * 0.25, h);
            cairo_line_to(cr, x + h * 0.25 + h, 0);
            cairo_line_to(cr, x + h, 0);
            cairo_close_path(cr);
        }
        cairo_fill(cr);
        cairo_restore(cr);
        c.icon("bomb", w / 2, h / 2 + 1, h * 0.8, parseColour("#111827", {}));
    } else if (kind == "missile") {
        body(c, "round", b, parseColour("#475569", {}), parseColour("#1e293b", {}), parseColour("#f97316", {}), 2,
             h * 0.18, true);
        setColour(cr, parseColour("#f97316", {}).alpha(0.9));
        cairo_arc(cr, w * 0.16, h / 2, h * 0.12, 0, 2 * M_PI);
        // cairo joins this disc to the first with a line at mid height. The line is retraced when
        // the path closes and encloses no area, so only the two discs are painted.
        cairo_arc(cr, w * 0.84, h / 2, h * 0.12, 0, 2 * M_PI);
        cairo_fill(cr);
    } else if (kind == "steel") {
        body(c, "round", b, parseColour("#e2e8f0", {}), parseColour("#64748b", {}), parseColour("#334155", {}), 2,
             h * 0.12, true);
        cairo_save(cr);
        roundedRect(cr, b.x, b.y, b.w, b.h, h * 0.12);
        cairo_clip(cr);
        setColour(cr, {1, 1, 1, 0.35});
        cairo_set_line_width(cr, h * 0.12);
        // Starts one height to the left because the lines slant by that much; the clip cuts off
        // what runs beyond the rounded body.
        for (double x = -h; x < w; x += h * 0.9) {
            cairo_move_to(cr, x, h);
            cairo_line_to(cr, x + h, 0);
        }
        cairo_stroke(cr);
        cairo_restore(cr);
        for (auto [x, y] : {std::pair{0.12, 0.25}, {0.88, 0.25}, {0.12, 0.75}, {0.88, 0.75}}) {
            cairo_arc(cr, w * x, h * y, h * 0.07, 0, 2 * M_PI);
            setColour(cr, parseColour("#334155", {}));
            cairo_fill(cr);
        }
    } else {
        c.error = "unknown special block " + kind;
    }
}

// rocket: a rocket pointing right (+x), filling the box.
void rocket(Ctx& c) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h;
    // half is half the body's thickness. The flame and the fins have their inner corners within it
    // and are painted first, so the body covers the joints. Fins reach 0.46 of the height from the
    // middle and stay inside the image.
    double cy = h / 2, half = h * 0.26;
    // Flame.
    cairo_move_to(cr, w * 0.2, cy - half * 0.7);
    cairo_line_to(cr, 0, cy);
    cairo_line_to(cr, w * 0.2, cy + half * 0.7);
    cairo_close_path(cr);
    setColour(cr, parseColour("#fb923c", {}).alpha(0.9));
    cairo_fill(cr);
    // Fins.
    setColour(cr, parseColour("#dc2626", {}));
    for (double s : {-1.0, 1.0}) {
        cairo_move_to(cr, w * 0.22, cy + s * half * 0.6);
        cairo_line_to(cr, w * 0.14, cy + s * h * 0.46);
        cairo_line_to(cr, w * 0.42, cy + s * half * 0.8);
        cairo_close_path(cr);
    }
    cairo_fill(cr);
    // Body and nose.
    cairo_move_to(cr, w * 0.18, cy - half);
    cairo_line_to(cr, w * 0.72, cy - half);
    cairo_curve_to(cr, w * 0.86, cy - half, w * 0.97, cy - half * 0.3, w * 0.98, cy);
    cairo_curve_to(cr, w * 0.97, cy + half * 0.3, w * 0.86, cy + half, w * 0.72, cy + half);
    cairo_line_to(cr, w * 0.18, cy + half);
    cairo_close_path(cr);
    fillVertical(cr, cy - half, cy + half, parseColour("#f8fafc", {}), parseColour("#94a3b8", {}), true);
    setColour(cr, parseColour("#334155", {}));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_arc(cr, w * 0.62, cy, half * 0.45, 0, 2 * M_PI);
    setColour(cr, parseColour("#38bdf8", {}));
    cairo_fill(cr);
}

// Paints a disc that fades from inner at its centre to outer at radius r. Call it with no path
// pending, or cairo joins that path to the circle. The context holds its own reference to the
// pattern, so destroying ours is correct, but the gradient stays the current source until the
// caller sets another colour.
void radialGlow(cairo_t* cr, double cx, double cy, double r, const Rgba& inner, const Rgba& outer) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, inner.a);
    cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, outer.a);
    cairo_set_source(cr, p);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// ball: the ball of radius= (the body's radius) inside a soft glow filling the image.
void ball(Ctx& c) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h;
    // By default the ball fills 12.5 / 18.5 of the half image and the rest is left to the glow: an
    // image of 37 gives a radius of 12.5.
    double r = c.num("radius", std::min(w, h) / 2 * 12.5 / 18.5);
    Rgba fill = c.colour("fill", "white");
    Rgba glow = c.colour("glow", fill.alpha(0.5));
    radialGlow(cr, w / 2, h / 2, std::min(w, h) / 2, glow.alpha(glow.a * 0.9), glow.alpha(0));
    // The highlight is a small circle moved up and left by 0.35 r each way. It reaches about 0.6 r
    // from the centre and so lies wholly inside the outer circle, which the gradient needs to
    // cover the whole ball.
    cairo_pattern_t* p = cairo_pattern_create_radial(w / 2 - r * 0.35, h / 2 - r * 0.35, r * 0.1, w / 2, h / 2, r);
    Rgba hi = fill.lighter(0.6), lo = fill.darker(0.3);
    cairo_pattern_add_color_stop_rgba(p, 0, hi.r, hi.g, hi.b, 1);
    cairo_pattern_add_color_stop_rgba(p, 1, lo.r, lo.g, lo.b, 1);
    cairo_set_source(cr, p);
    cairo_arc(cr, w / 2, h / 2, r, 0, 2 * M_PI);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    setColour(cr, fill.darker(0.55));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

// paddle: form= normal, long, short, gun (two barrels on top).
void paddle(Ctx& c) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h;
    std::string form = c.str("form", "normal");
    // The gun form keeps the upper 9 of 41 parts for the barrels. At a height of 41 the bar is 32
    // high and starts at 9, while the barrels run from 0 to 25; the bar is drawn over them and
    // hides the lower part.
    double barH = form == "gun" ? h * 32.0 / 41.0 : h;
    double top = h - barH;
    if (form == "gun") {
        for (double x : {w / 2 - w / 3, w / 2 + w / 3}) {
            roundedRect(cr, x - 6, 0, 12, top + barH * 0.5, 3);
            fillVertical(cr, 0, top + barH * 0.5, parseColour("#fde68a", {}), parseColour("#b45309", {}));
        }
    }
    Box b{1, top + 1, w - 2, barH - 2};
    Rgba end = c.colour("ends", form == "long" ? "#94a3b8" : form == "short" ? "#64748b" : "#cbd5e1");
    body(c, "pill", b, parseColour("#ffffff", {}), parseColour("#cbd5e1", {}), parseColour("#475569", {}), 2, barH / 2,
         true);
    // End caps and a centre mark.
    cairo_save(cr);
    roundedRect(cr, b.x, b.y, b.w, b.h, barH / 2);
    cairo_clip(cr);
    setColour(cr, end);
    // The caps are plain rectangles, each 0.9 of the bar's height wide; the clip gives them the
    // round ends of the pill.
    cairo_rectangle(cr, 0, top, barH * 0.9, barH);
    cairo_rectangle(cr, w - barH * 0.9, top, barH * 0.9, barH);
    cairo_fill(cr);
    cairo_restore(cr);
    setColour(cr, parseColour("#475569", {}).alpha(0.6));
    cairo_rectangle(cr, w / 2 - 1.5, top + barH * 0.25, 3, barH * 0.5);
    cairo_fill(cr);
}

// polygon: a regular polygon, sides= and angle= (degrees of the first vertex,
// counter-clockwise), fill=; boss=1 gives it a face.
void polygon(Ctx& c) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h;
    int sides = static_cast<int>(c.num("sides", 4));
    double angle = c.num("angle", 45);
    Rgba fill = c.colour("fill", "purple");
    bool boss = c.num("boss", 0) != 0;
    double ew = std::max(2.0, std::min(w, h) * (boss ? 0.035 : 0.06));
    // The corners sit one full edge width in from the image, though the line needs half of that
    // outside. For a 100 pixel shape the edge is 6, the radius 44, and the line reaches to 47.
    double rx = w / 2 - ew, ry = h / 2 - ew;
    regularPolygon(cr, w / 2, h / 2, rx, ry, sides, angle);
    cairo_pattern_t* p = cairo_pattern_create_radial(w * 0.4, h * 0.35, 0, w / 2, h / 2, std::max(rx, ry));
    Rgba hi = fill.lighter(0.45), lo = fill.darker(0.3);
    cairo_pattern_add_color_stop_rgba(p, 0, hi.r, hi.g, hi.b, 1);
    cairo_pattern_add_color_stop_rgba(p, 1, lo.r, lo.g, lo.b, 1);
    cairo_set_source(cr, p);
    // The path is kept so that the same outline can be stroked with the edge colour below.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColour(cr, fill.darker(0.6));
    cairo_set_line_width(cr, ew);
    cairo_stroke(cr);
    if (!boss) {
        // A plain polygon gets a lighter copy of itself at 45 percent, turned by the same angle,
        // and is then done.
        regularPolygon(cr, w / 2, h / 2, rx * 0.45, ry * 0.45, sides, angle);
        setColour(cr, {1, 1, 1, 0.35});
        cairo_fill(cr);
        return;
    }
    // The boss face: an inner ring, two eyes and a frown.
    regularPolygon(cr, w / 2, h / 2, rx * 0.72, ry * 0.72, sides, angle);
    setColour(cr, fill.darker(0.4).alpha(0.5));
    cairo_set_line_width(cr, ew * 0.8);
    cairo_stroke(cr);
    // The face is measured by the shorter side, so the eyes stay round when width and height
    // differ.
    double s = std::min(w, h);
    double ey = h / 2 - s * 0.06, ex = s * 0.13, er = s * 0.07;
    for (double side : {-1.0, 1.0}) {
        cairo_arc(cr, w / 2 + side * ex, ey, er, 0, 2 * M_PI);
        setColour(cr, parseColour("#fef9c3", {}));
        cairo_fill(cr);
        cairo_arc(cr, w / 2 + side * ex, ey + er * 0.2, er * 0.45, 0, 2 * M_PI);
        setColour(cr, parseColour("#111827", {}));
        cairo_fill(cr);
        // A brow over each eye, lower towards the middle: the outer end is 1.6 eye radii above the
        // eye's centre, the inner one 0.9. It uses the dark pupil colour that is still set, and so
        // does the mouth.
        cairo_move_to(cr, w / 2 + side * (ex + er * 1.2), ey - er * 1.6);
        cairo_line_to(cr, w / 2 + side * ex * 0.2, ey - er * 0.9);
        cairo_set_line_width(cr, s * 0.025);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
    // Going backwards from -0.3 to -pi + 0.3 passes over the top of the circle, so the middle of
    // the mouth is its highest point. With cairo_arc it would take the long way round underneath.
    cairo_arc_negative(cr, w / 2, h / 2 + s * 0.22, s * 0.1, -0.3, -M_PI + 0.3);
    cairo_set_line_width(cr, s * 0.025);
    cairo_stroke(cr);
}

// guide: a dashed vertical line with a faint glow, bottom to top.
void guide(Ctx& c) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h;
    Rgba col = c.colour("fill", "cyan");
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, 0);
    cairo_pattern_add_color_stop_rgba(p, 0, col.r, col.g, col.b, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.5, col.r, col.g, col.b, 0.25);
    cairo_pattern_add_color_stop_rgba(p, 1, col.r, col.g, col.b, 0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    double dashes[] = {22, 14};
    cairo_set_dash(cr, dashes, 2, 0);
    // The dashes are counted from the start of the line, so starting at the foot puts a full dash
    // of 22 there, followed by a gap of 14, and so on upwards. Any cut dash is at the top.
    cairo_move_to(cr, w / 2, h);
    cairo_line_to(cr, w / 2, 0);
    setColour(cr, col.lighter(0.4));
    cairo_set_line_width(cr, w * 0.3);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
}

// reticle: a target ring with four ticks.
void reticle(Ctx& c) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h;
    Rgba col = c.colour("fill", "#f43f5e");
    double r = std::min(w, h) / 2;
    cairo_arc(cr, w / 2, h / 2, r * 0.8, 0, 2 * M_PI);
    setColour(cr, col);
    cairo_set_line_width(cr, r * 0.16);
    cairo_stroke(cr);
    for (int k = 0; k < 4; ++k) {
        double a = k * M_PI / 2;
        // The ticks run from 0.45 to 0.98 of the radius and so cross the ring, whose line is
        // centred at 0.8.
        cairo_move_to(cr, w / 2 + std::cos(a) * r * 0.45, h / 2 + std::sin(a) * r * 0.45);
        cairo_line_to(cr, w / 2 + std::cos(a) * r * 0.98, h / 2 + std::sin(a) * r * 0.98);
    }
    cairo_set_line_width(cr, r * 0.1);
    cairo_stroke(cr);
    cairo_arc(cr, w / 2, h / 2, r * 0.12, 0, 2 * M_PI);
    cairo_fill(cr);
}

// vignette: clear in the middle, fill= towards every edge.
void vignette(Ctx& c) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h;
    Rgba col = c.colour("fill", "red");
    // The depth of the fade, taken from the shorter side for all four edges: an image of 640 by
    // 960 fades over 179.2 pixels. Along the shorter side 44 percent stay clear in the middle.
    double d = std::min(w, h) * 0.28;
    // One side of the image: the gradient's line from the outer edge inwards and the strip it is
    // painted on. The strips overlap in the corners, which makes those stronger.
    struct Edge {
        double x0, y0, x1, y1;
        Box area;
    };
    const Edge edges[] = {{0, 0, d, 0, {0, 0, d, h}},
                          {w, 0, w - d, 0, {w - d, 0, d, h}},
                          {0, 0, 0, d, {0, 0, w, d}},
                          {0, h, 0, h - d, {0, h - d, w, d}}};
    for (const Edge& e : edges) {
        cairo_pattern_t* p = cairo_pattern_create_linear(e.x0, e.y0, e.x1, e.y1);
        cairo_pattern_add_color_stop_rgba(p, 0, col.r, col.g, col.b, col.a * 0.85);
        cairo_pattern_add_color_stop_rgba(p, 1, col.r, col.g, col.b, 0);
        cairo_set_source(cr, p);
        cairo_rectangle(cr, e.area.x, e.area.y, e.area.w, e.area.h);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
}

// shine: light rays from the centre, fading out.
void shine(Ctx& c) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h;
    Rgba col = c.colour("fill", "#fff7cc");
    int rays = static_cast<int>(c.num("rays", 12));
    double r = std::min(w, h) / 2;
    // The rays are drawn into a separate group first and then painted through a radial mask, so
    // they fade towards the rim whatever their colour. The group returned by the pop belongs to
    // this function and is destroyed at the end, like the mask.
    cairo_push_group(cr);
    for (int k = 0; k < rays; ++k) {
        // A ray takes half of its share of the circle, so rays and gaps are equally wide: 12 rays
        // are 15 degrees each with 15 between them.
        double a0 = 2 * M_PI * k / rays, a1 = a0 + M_PI / rays;
        cairo_move_to(cr, w / 2, h / 2);
        cairo_line_to(cr, w / 2 + r * std::cos(a0), h / 2 + r * std::sin(a0));
        cairo_line_to(cr, w / 2 + r * std::cos(a1), h / 2 + r * std::sin(a1));
        cairo_close_path(cr);
    }
    setColour(cr, col);
    cairo_fill(cr);
    cairo_pattern_t* rays_ = cairo_pop_group(cr);
    cairo_pattern_t* mask = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, r);
    cairo_pattern_add_color_stop_rgba(mask, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(mask, 1, 0, 0, 0, 0);
    cairo_set_source(cr, rays_);
    cairo_mask(cr, mask);
    cairo_pattern_destroy(mask);
    cairo_pattern_destroy(rays_);
}

// spot: a round glow.
void spot(Ctx& c) {
    Rgba col = c.colour("fill", "#fff3b0");
    radialGlow(c.cr, c.w / 2, c.h / 2, std::min(c.w, c.h) / 2, col, col.alpha(0));
}

// ring: a ring of width= (a fraction of the radius) in fill=, over an optional disc=.
void ring(Ctx& c) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h;
    double r = std::min(w, h) / 2;
    Rgba disc = c.colour("disc", Rgba{0, 0, 0, 0});
    if (disc.a > 0) {
        cairo_arc(cr, w / 2, h / 2, r - 1, 0, 2 * M_PI);
        setColour(cr, disc);
        cairo_fill(cr);
    }
    double width = r * c.num("width", 0.22);
    // The outer side of the line ends one pixel inside the image, level with the disc. With r = 50
    // and the default width of 11 the line is centred at 43.5 and covers 38 to 49.
    cairo_arc(cr, w / 2, h / 2, r - width / 2 - 1, 0, 2 * M_PI);
    setColour(cr, c.colour("fill", "white"));
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// background: the play field's backdrop, dark blue with a faint grid.
void background(Ctx& c) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h;
    cairo_rectangle(cr, 0, 0, w, h);
    fillVertical(cr, 0, h, c.colour("fill", "#1b2a57"), c.colour("fill2", "#0b1230"));
    setColour(cr, {1, 1, 1, 0.045});
    cairo_set_line_width(cr, 1);
    // The spacing must be above zero, because both loops advance by it. They start one step in, so
    // no line lies on the left or top border.
    double step = c.num("grid", 40);
    for (double x = step; x < w; x += step) {
        // The half pixel centres the line of width 1 on a pixel column, which keeps it sharp
        // instead of spread over two.
        cairo_move_to(cr, x + 0.5, 0);
        cairo_line_to(cr, x + 0.5, h);
    }
    for (double y = step; y < h; y += step) {
        cairo_move_to(cr, 0, y + 0.5);
        cairo_line_to(cr, w, y + 0.5);
    }
    cairo_stroke(cr);
    radialGlow(cr, w / 2, h * 0.45, w * 0.75, {0.45, 0.6, 1, 0.12}, {0.45, 0.6, 1, 0});
}

// logo: the maker's mark on white: a ball over a paddle and the name.
void logo(Ctx& c) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h;
    cairo_rectangle(cr, 0, 0, w, h);
    setColour(cr, parseColour("white", {}));
    cairo_fill(cr);
    Rgba ink = c.colour("fill", "#1e3a8a");
    cairo_arc(cr, w / 2, h * 0.4, w * 0.07, 0, 2 * M_PI);
    setColour(cr, parseColour("orange", {}));
    cairo_fill(cr);
    roundedRect(cr, w / 2 - w * 0.16, h * 0.46, w * 0.32, w * 0.045, w * 0.0225);
    setColour(cr, ink);
    cairo_fill(cr);
    std::string name = c.str("caption", "tarvelo");
    TextStyle s = c.style(name, w * 0.14, ink);
    c.text(name, {0, h * 0.52, w, h * 0.1}, s);
}

// stage: a stage button: style= normal, boss, bonus, lock; stars= 0..3 along its foot.
void stage(Ctx& c) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h;
    std::string style = c.str("style", "normal");
    Rgba fill = style == "boss"    ? parseColour("#dc2626", {})
                : style == "bonus" ? parseColour("#eab308", {})
                : style == "lock"  ? parseColour("#475569", {})
                                   : parseColour("#2563eb", {});
    // The button ends at 84 percent of the height, exactly where the outer stars are centred, so
    // the stars straddle its lower edge.
    Box b{w * 0.1, h * 0.04, w * 0.8, h * 0.8};
    body(c, "round", b, fill.lighter(0.2), fill.darker(0.2), fill.darker(0.55), 3, b.w * 0.24, true);
    if (style == "boss") c.icon("crown", w / 2, b.y + b.h * 0.13, b.w * 0.3, parseColour("#fde047", {}));
    if (style == "bonus") c.icon("coin", b.x + b.w * 0.84, b.y + b.h * 0.16, b.w * 0.3, parseColour("#fff7cc", {}));
    if (style == "lock") {
        c.icon("lock", w / 2, b.cy(), b.w * 0.55, parseColour("#cbd5e1", {}));
        // A locked stage shows no stars, not even dark ones.
        return;
    }
    int stars = std::clamp(static_cast<int>(c.num("stars", 0)), 0, 3);
    for (int i = 0; i < 3; ++i) {
        // All three places are always drawn, and the first ones are lit: stars=2 lights the left
        // and the middle. On a width of 100 they sit at 24, 50 and 76, the middle one raised by 4
        // percent of the height.
        double cx = w / 2 + (i - 1) * w * 0.26;
        double cy = h * 0.84 - (i == 1 ? h * 0.04 : 0);
        starPath(cr, cx, cy, w * 0.13, w * 0.055, 5);
        setColour(cr, i < stars ? parseColour("#facc15", {}) : Rgba{0.1, 0.12, 0.2, 0.85});
        cairo_fill_preserve(cr);
        setColour(cr, parseColour("#1e293b", {}));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
}

// everyday: the attendance card: a title band and seven day slots, at the
// places the stamps cover, each with its day caption and its reward.
void everyday(Ctx& c) {
    // The card is a board first, so the board's parameters, such as its title and band, work here
    // too. The slots are painted over it.
    board(c);
    cairo_t* cr = c.cr;
    const double h = c.h;
    // Slot centres in the card's coordinates (y up from its foot).
    const double slots[7][2] = {{95, 476}, {265, 476}, {435, 476}, {605, 476}, {95, 280}, {265, 280}, {435, 280}};
    // The daily rewards: gold, or one of the pay items.
    const char* rewards[7] = {"5000", "side", "10000", "15000", "force", "20000", "wall"};
    std::string dayFormat = c.str("day", "DAY %d");
    for (int i = 0; i < 7; ++i) {
        // Turns the centre from y up to y down; on a card 600 high, 476 becomes 124. The places
        // are fixed pixels and do not scale, so the card must be at least 675 wide and 556 high
        // for the slots to fit.
        double cx = slots[i][0], cy = h - slots[i][1];
        Box slot{cx - 70, cy - 80, 140, 160};
        roundedRect(cr, slot.x, slot.y, slot.w, slot.h, 16);
        fillVertical(cr, slot.y, slot.y + slot.h, parseColour("#fef3c7", {}), parseColour("#fcd34d", {}));
        char day[64];
        std::snprintf(day, sizeof day, dayFormat.c_str(), i + 1);
        TextStyle ds = c.style(day, 26, parseColour("#7c2d12", {}));
        c.text(day, {slot.x + 6, slot.y + 6, slot.w - 12, 34}, ds);
        std::string reward = rewards[i];
        // A reward that starts with a digit is an amount of gold and becomes the caption under a
        // pile of coins. Any other is a single item: "side" shows the guns icon and the caption
        // "x1".
        bool gold = reward[0] >= '0' && reward[0] <= '9';
        std::string iconName = gold ? "coins" : reward == "side" ? "guns" : reward == "force" ? "drill" : "wall";
        Rgba ic = gold ? parseColour("gold", {}) : parseColour("#2563eb", {});
        c.icon(iconName, cx, cy + 4, 64, ic);
        std::string amount = gold ? reward : "x1";
        TextStyle as = c.style(amount, 26, parseColour("white", {}));
        as.outline = parseColour("#7c2d12", {});
        as.outlineWidth = 4;
        c.text(amount, {slot.x + 6, slot.y + slot.h - 40, slot.w - 12, 34}, as);
    }
}

// item: a shop row: an icon on the left, a caption and a lighter price area
// on the right (where the price label goes).
void shopItem(Ctx& c) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h;
    Rgba fill = c.colour("fill", "#1d4ed8");
    Box b = Box{0, 0, w, h}.inset(2);
    body(c, "round", b, fill.lighter(0.15), fill.darker(0.25), parseColour("#f8d66d", {}), 4, h * 0.2, true);
    double priceX = c.num("pricex", 0.64) * w;
    roundedRect(cr, priceX, h * 0.2, w * 0.97 - priceX, h * 0.6, h * 0.15);
    setColour(cr, parseColour("#0b1230", {}).alpha(0.55));
    cairo_fill(cr);
    std::string icon = c.str("icon", "coins");
    Rgba ic = c.colour("iconcolour", "gold");
    // Several icons side by side (icon=a+b).
    std::vector<std::string> icons = splitText(icon, '+');
    double s = h * 0.62;
    for (size_t i = 0; i < icons.size(); ++i) c.icon(icons[i], h * 0.55 + static_cast<double>(i) * s, h / 2, s, ic);
    // The caption begins 0.6 icon sides right of the last icon's centre. For a row 100 high the
    // side is 62, so one icon puts the text at 92.2 and two at 154.2. It ends 8 pixels before the
    // price area, so more icons leave less room.
    double textX = h * 0.55 + static_cast<double>(icons.size() - 1) * s + s * 0.6;
    std::string caption = c.str("caption");
    TextStyle ts = c.style(caption, h * 0.36, parseColour("white", {}));
    ts.outline = outlineFor(fill);
    ts.outlineWidth = 4;
    c.text(caption, {textX, h * 0.15, priceX - textX - 8, h * 0.7}, ts);
}

// counter: a number holder: an icon on the left, room for the number, and a
// plus button on the right when plus=1.
void counter(Ctx& c) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h;
    // The pill starts 0.3 heights in, which lets the icon, centred at 0.42 heights, overlap its
    // left end. No number is drawn here.
    Box b{h * 0.3, h * 0.18, w - h * 0.3 - 2, h * 0.64};
    body(c, "pill", b, parseColour("#0b1230", {}).alpha(0.8), parseColour("#1e293b", {}).alpha(0.8),
         parseColour("#f8d66d", {}), 2, b.h / 2, false);
    c.icon(c.str("icon", "coin"), h * 0.42, h / 2, h * 0.8, c.colour("iconcolour", "gold"));
    if (c.num("plus", 0) != 0) {
        double cx = w - h * 0.28;
        cairo_arc(cr, cx, h / 2, h * 0.24, 0, 2 * M_PI);
        setColour(cr, parseColour("#22c55e", {}));
        cairo_fill(cr);
        c.icon("plus", cx, h / 2, h * 0.3, parseColour("white", {}));
    }
}

// tab: a shop tab, selected=1 brighter and raised.
void tab(Ctx& c) {
    const double w = c.w, h = c.h;
    bool selected = c.num("selected", 0) != 0;
    Rgba fill = selected ? parseColour("#f59e0b", {}) : parseColour("#334155", {});
    // Both forms end near the foot, but the selected one starts at 2 pixels and the other at 12
    // percent of the height. On a tab 60 high that is 2 against 7.2, which makes the selected one
    // look raised.
    Box b{2, selected ? 2.0 : h * 0.12, w - 4, selected ? h - 4 : h * 0.86};
    body(c, "round", b, fill.lighter(0.15), fill.darker(0.2), fill.darker(0.55), 3, h * 0.3, true);
    std::string caption = c.str("caption");
    TextStyle s = c.style(caption, h * 0.5, selected ? parseColour("white", {}) : parseColour("#cbd5e1", {}));
    s.outline = outlineFor(fill);
    s.outlineWidth = 4;
    c.text(caption, b.inset(h * 0.12), s);
}

// textblock: lines of text (separated by '|') on a clear ground.
void textBlock(Ctx& c) {
    std::string text = c.str("text");
    TextStyle s = c.style(text, c.num("size", 26), c.colour("colour", "white"));
    // The weight has to be set before the lines are drawn, as it selects the face the glyph check
    // looks in.
    s.bold = c.num("bold", 0) != 0;
    c.lines(text, {0, 0, c.w, c.h}, s);
}

// spinner: twelve spokes of rising strength.
void spinner(Ctx& c) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h;
    double r = std::min(w, h) / 2;
    for (int k = 0; k < 12; ++k) {
        double a = 2 * M_PI * k / 12;
        cairo_move_to(cr, w / 2 + std::cos(a) * r * 0.45, h / 2 + std::sin(a) * r * 0.45);
        cairo_line_to(cr, w / 2 + std::cos(a) * r * 0.9, h / 2 + std::sin(a) * r * 0.9);
        // The strength goes from 0.2 for the first spoke, at the right, to 1 for the twelfth,
        // clockwise. Each spoke needs a stroke of its own because the colour applies to a whole
        // path.
        setColour(cr, {1, 1, 1, 0.2 + 0.8 * k / 11.0});
        cairo_set_line_width(cr, r * 0.14);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
}

// frame: a marking frame over a clear middle (a selection mark), fill=, edgew=.
void frame(Ctx& c) {
    cairo_t* cr = c.cr;
    Rgba col = c.colour("fill", "yellow");
    double ew = c.num("edgew", std::min(c.w, c.h) * 0.08);
    roundedRect(cr, ew / 2, ew / 2, c.w - ew, c.h - ew, std::min(c.w, c.h) * 0.12);
    // The middle gets a faint wash of the same colour; tint=0 leaves it clear. The path is kept
    // for the solid line that follows.
    setColour(cr, col.alpha(col.a * c.num("tint", 0.18)));
    cairo_fill_preserve(cr);
    setColour(cr, col);
    cairo_set_line_width(cr, ew);
    cairo_stroke(cr);
}

// burst: an explosion: a spiky star of fill= with a hot centre.
void burst(Ctx& c) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h;
    Rgba col = c.colour("fill", "orange");
    int points = static_cast<int>(c.num("points", 12));
    double r = std::min(w, h) / 2;
    starPath(cr, w / 2, h / 2, r * 0.98, r * 0.55, points);
    cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, r);
    Rgba hot = col.lighter(0.75);
    cairo_pattern_add_color_stop_rgba(p, 0, hot.r, hot.g, hot.b, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.5, col.r, col.g, col.b, 0.95);
    // The rim keeps most of the red but little green and blue, so the colour burns out towards
    // dark red at the tips.
    cairo_pattern_add_color_stop_rgba(p, 1, col.r * 0.8, col.g * 0.3, col.b * 0.2, 0.6);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    radialGlow(cr, w / 2, h / 2, r * 0.4, {1, 1, 1, 0.9}, {1, 1, 1, 0});
}

// glow: a soft oval light of fill=.
void glow(Ctx& c) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h;
    Rgba col = c.colour("fill", "#93c5fd");
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    // Drawing a unit circle under this scale stretches circle and gradient alike into an oval that
    // fills the image. The state is restored before the icon is drawn, or the icon would be
    // stretched as well.
    cairo_scale(cr, w / 2, h / 2);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(p, 0, col.r, col.g, col.b, col.a);
    cairo_pattern_add_color_stop_rgba(p, 0.6, col.r, col.g, col.b, col.a * 0.45);
    cairo_pattern_add_color_stop_rgba(p, 1, col.r, col.g, col.b, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
    std::string icon = c.str("icon");
    if (!icon.empty())
        c.icon(icon, w / 2, h / 2, std::min(w, h) * c.num("iconsize", 0.7), c.colour("iconcolour", "white"));
}

// morph: a paddle changing form: a glowing outline of the new width= (a
// fraction of the image) with sparkles.
void morph(Ctx& c) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h;
    double bw = w * c.num("width", 0.95), bh = h * 0.7;
    Rgba col = c.colour("fill", "#a5f3fc");
    radialGlow(cr, w / 2, h / 2, w / 2, col.alpha(0.35), col.alpha(0));
    roundedRect(cr, (w - bw) / 2, (h - bh) / 2, bw, bh, bh / 2);
    setColour(cr, col);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    for (double fx : {0.12, 0.5, 0.88}) {
        // The middle sparkle sits near the top and the outer two near the foot. The comparison is
        // exact because fx holds the very literal from the list.
        starPath(cr, w * fx, h * (fx == 0.5 ? 0.2 : 0.75), h * 0.18, h * 0.05, 4);
        setColour(cr, parseColour("white", {}));
        cairo_fill(cr);
    }
}

// banner: a caption on a band at y= (pixels from the top), the rest of the
// image clear (for effects whose node sits far from where they show).
void banner(Ctx& c) {
    cairo_t* cr = c.cr;
    const double w = c.w;
    double bandH = c.num("band", 160), y = c.num("y", 100);
    // y= is the middle of the band, not its top: the defaults of 100 and 160 give a band from 20
    // to 180. Its colour fades out over the outer fifth on the left and right.
    Box band{0, y - bandH / 2, w, bandH};
    cairo_rectangle(cr, band.x, band.y, band.w, band.h);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, 0);
    Rgba col = c.colour("fill", "#1d4ed8");
    cairo_pattern_add_color_stop_rgba(p, 0, col.r, col.g, col.b, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.2, col.r, col.g, col.b, 0.85);
    cairo_pattern_add_color_stop_rgba(p, 0.8, col.r, col.g, col.b, 0.85);
    cairo_pattern_add_color_stop_rgba(p, 1, col.r, col.g, col.b, 0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    std::string caption = c.str("caption");
    TextStyle s = c.style(caption, bandH * 0.5, c.colour("text", "#fde047"));
    s.outline = parseColour("#0b1230", {});
    s.outlineWidth = bandH * 0.06;
    c.text(caption, band.inset(bandH * 0.12), s);
}

// turret: the side-shot gun: a hexagon with a barrel pointing up.
void turret(Ctx& c) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h;
    roundedRect(cr, w * 0.4, 0, w * 0.2, h * 0.55, w * 0.05);
    fillVertical(cr, 0, h * 0.55, parseColour("#fde68a", {}), parseColour("#b45309", {}));
    // Painted after the barrel: the hexagon starts around 0.24 of the height and hides the
    // barrel's lower end at 0.55.
    regularPolygon(cr, w / 2, h * 0.6, w * 0.4, h * 0.36, 6, 0);
    fillVertical(cr, h * 0.24, h * 0.96, parseColour("#94a3b8", {}), parseColour("#334155", {}), true);
    setColour(cr, parseColour("#0f172a", {}));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_arc(cr, w / 2, h * 0.6, w * 0.12, 0, 2 * M_PI);
    setColour(cr, parseColour("#f97316", {}));
    cairo_fill(cr);
}

// gleam: a bright diagonal band across a block (the shine of a hit).
void gleam(Ctx& c) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h;
    cairo_move_to(cr, w * 0.35, h);
    cairo_line_to(cr, w * 0.5, h);
    cairo_line_to(cr, w * 0.7, 0);
    cairo_line_to(cr, w * 0.55, 0);
    cairo_close_path(cr);
    setColour(cr, {1, 1, 1, 0.85});
    cairo_fill(cr);
    // An inset of 1.5 puts the outer side of the 3 pixel line right on the border of the image.
    roundedRect(cr, 1.5, 1.5, w - 3, h - 3, h * 0.15);
    setColour(cr, {1, 1, 1, 0.7});
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

// hudbar: the bar over the play field: dark, with a light lower edge.
void hudbar(Ctx& c) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h;
    cairo_rectangle(cr, 0, 0, w, h);
    fillVertical(cr, 0, h, c.colour("fill", "#1e2f5c"), c.colour("fill2", "#0d1733"));
    // The strip is measured from the foot, so edge= changes its thickness while its lower side
    // stays put.
    cairo_rectangle(cr, 0, h - c.num("edge", 4), w, c.num("edge", 4));
    setColour(cr, c.colour("line", "#38bdf8"));
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 0, w, 2);
    setColour(cr, {1, 1, 1, 0.15});
    cairo_fill(cr);
}

// flag art for a country code: colours and stripes drawn from the code.
void flagArt(cairo_t* cr, double w, double h, const std::string& code) {
    uint32_t hash = 2166136261u;
    // Mixes the characters into 32 bits with wrapping arithmetic, so a code gives the same flag on
    // every run. The cast keeps the result the same whether char is signed or not. Case counts:
    // "kr" and "KR" give different flags.
    for (char ch : code) hash = (hash ^ static_cast<unsigned char>(ch)) * 16777619u;
    const char* tones[] = {"red", "blue", "green", "yellow", "white", "black", "orange", "navy", "mint", "purple"};
    // Each tone shifts the hash by four more bits and takes the remainder by ten as its index into
    // the list. The order and number of names therefore decide the flags; adding a name changes
    // most of them.
    auto tone = [&](int k) { return parseColour(tones[(hash >> (4 * k)) % 10], {}); };
    Rgba a = tone(0), b = tone(1), c3 = tone(2);
    // Keeps the second colour from vanishing against the first where the two touch.
    if (b.r == a.r && b.g == a.g && b.b == a.b) b = parseColour("white", {});
    switch ((hash >> 20) % 4) {
        case 0:  // three bands across
            for (int i = 0; i < 3; ++i) {
                // The extra half pixel runs under the next band and hides the seam that smoothing
                // would leave when the height is not a multiple of three.
                cairo_rectangle(cr, 0, h * i / 3, w, h / 3 + 0.5);
                setColour(cr, i == 0 ? a : i == 1 ? b : c3);
                cairo_fill(cr);
            }
            break;
        case 1:  // three bands down
            for (int i = 0; i < 3; ++i) {
                cairo_rectangle(cr, w * i / 3, 0, w / 3 + 0.5, h);
                setColour(cr, i == 0 ? a : i == 1 ? b : c3);
                cairo_fill(cr);
            }
            break;
        case 2:  // two bands and a disc
            cairo_rectangle(cr, 0, 0, w, h / 2);
            setColour(cr, a);
            cairo_fill(cr);
            cairo_rectangle(cr, 0, h / 2, w, h / 2);
            setColour(cr, b);
            cairo_fill(cr);
            cairo_arc(cr, w * 0.3, h / 2, h * 0.22, 0, 2 * M_PI);
            setColour(cr, c3);
            cairo_fill(cr);
            break;
        default:  // a cross
            cairo_rectangle(cr, 0, 0, w, h);
            setColour(cr, a);
            cairo_fill(cr);
            cairo_rectangle(cr, w * 0.3, 0, w * 0.14, h);
            cairo_rectangle(cr, 0, h * 0.43, w, h * 0.14);
            setColour(cr, b);
            cairo_fill(cr);
            break;
    }
    cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
    setColour(cr, {0, 0, 0, 0.5});
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

struct NamedLook {
    const char* name;
    void (*fn)(Ctx&);
};

// The strings are the values of look= in the manifest, and they can differ from the function's
// name, as with shopItem and "shopitem". A new look needs a line here to be reachable.
constexpr NamedLook kLooks[] = {
    {"plate", plate},   {"board", board},         {"block", block},           {"special", special},
    {"rocket", rocket}, {"ball", ball},           {"paddle", paddle},         {"polygon", polygon},
    {"guide", guide},   {"reticle", reticle},     {"vignette", vignette},     {"shine", shine},
    {"spot", spot},     {"ring", ring},           {"background", background}, {"logo", logo},
    {"stage", stage},   {"everyday", everyday},   {"shopitem", shopItem},     {"counter", counter},
    {"tab", tab},       {"textblock", textBlock}, {"spinner", spinner},       {"frame", frame},
    {"burst", burst},   {"glow", glow},           {"morph", morph},           {"banner", banner},
    {"turret", turret}, {"gleam", gleam},         {"hudbar", hudbar},
};

// Greys a picture out (a disabled button): each pixel to its lightness,
// darkened, alpha kept.
void greyOut(cairo_surface_t* surface) {
    // Pending drawing must reach the pixels before they are read directly, and cairo has to be
    // told afterwards that they changed.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    for (int y = 0; y < h; ++y) {
        // The stride is in bytes and may exceed four times the width, so rows are found through it
        // and not by counting pixels.
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            uint32_t p = row[x];
            uint32_t a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // Weighs the channels by 30, 59 and 11 and takes three quarters: white, 255, becomes
            // 191. The largest sum is 25500, far below overflow. Cairo's colours are already
            // multiplied by alpha, and the result is at most the largest channel, so it never
            // exceeds alpha and the pixel stays valid.
            uint32_t l = (r * 30 + g * 59 + b * 11) / 100 * 3 / 4;
            row[x] = (a << 24) | (l << 16) | (l << 8) | l;
        }
    }
    cairo_surface_mark_dirty(surface);
}

}  // namespace

// Fails before drawing when the look is unknown, but a missing glyph or icon is only reported once
// the look has finished, so after false the target may hold a partial picture. The message is
// optional: error may be null. The save and restore around the call keep a look's line style,
// dashes and clip out of later drawing.
bool drawLook(Surface& target, const Entry& entry, const Fonts& fonts, std::string* error) {
    Ctx c{target.cr, static_cast<double>(target.width), static_cast<double>(target.height), entry, fonts, {}};
    const NamedLook* look = nullptr;
    for (const NamedLook& l : kLooks)
        if (entry.look == l.name) look = &l;
    if (!look) {
        if (error) *error = "unknown look " + entry.look + " of " + entry.name;
        return false;
    }
    cairo_save(target.cr);
    look->fn(c);
    cairo_restore(target.cr);
    // Works on the finished pixels, so icons and captions turn grey along with the body whichever
    // look drew them.
    if (entry.number("grey", 0) != 0) greyOut(target.surface);
    if (!c.error.empty()) {
        if (error) *error = c.error;
        return false;
    }
    return true;
}

bool drawGlyph(Surface& target, const Entry& font, char32_t ch, double baseline, const Fonts& fonts,
               std::string* error) {
    std::string utf8;
    if (ch < 0x80) utf8 = static_cast<char>(ch);
    // Only characters below 0x80 are turned into a string; anything else leaves it empty and fails
    // here, as does a character the Latin face does not have.
    if (utf8.empty() || missingGlyph(fonts.ftFace(Script::Latin), utf8)) {
        if (error) *error = font.name + ": no glyph for a character of chars=";
        return false;
    }
    cairo_t* cr = target.cr;
    Rgba fill = parseColour(font.get("fill"), parseColour("white", {}));
    Rgba fill2 = parseColour(font.get("fill2"), fill.darker(0.25));
    Rgba edge = parseColour(font.get("edge"), parseColour("#1e293b", {}));
    double size = font.number("fontsize", font.height * 0.82);
    // The width of the visible outline, and also how far the pen starts from the left, which gives
    // the outline room there. For a font height of 50 the size is 41 and the outline 3.69.
    double pad = font.number("outline", std::max(2.0, size * 0.09));
    cairo_save(cr);
    applyFontOptions(cr);
    cairo_set_font_face(cr, fonts.face(Script::Latin));
    cairo_set_font_size(cr, size);
    cairo_move_to(cr, pad, baseline);
    cairo_text_path(cr, utf8.c_str());
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Twice the wanted width, because the inner half of the line is covered by the fill painted
    // after it. Filling first would let the outline eat into the strokes of the letter.
    cairo_set_line_width(cr, pad * 2);
    setColour(cr, edge);
    cairo_stroke_preserve(cr);
    fillVertical(cr, baseline - size * 0.75, baseline, fill, fill2);
    cairo_restore(cr);
    return true;
}

void drawFlag(Surface& target, const std::string& code, const Fonts& fonts) {
    cairo_t* cr = target.cr;
    double w = target.width, h = target.height;
    flagArt(cr, w, h, code);
    std::string upper = code;
    // The cast matters: std::toupper is undefined for negative values, which a plain char can
    // have. The flag itself was drawn from the code as given; the capitals are just for the
    // caption.
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    TextStyle s;
    s.size = h * 0.55;
    s.fill = parseColour("white", {});
    s.outline = {0, 0, 0, 0.8};
    s.outlineWidth = 3;
    drawCaption(cr, fonts, upper, {w * 0.45, 0, w * 0.55, h}, s);
}

}  // namespace artgen
