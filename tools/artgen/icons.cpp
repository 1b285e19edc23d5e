/*
 * Draws small pictograms chosen by name from a fixed table that pairs each name with a function.
 * drawIcon finds the entry, saves the cairo state, moves the origin to the wanted centre, scales
 * the unit box up to the wanted size and sets the colour before it calls the function. The
 * functions change colour, line style and transform freely, because the restore in drawIcon undoes
 * all that. Later shapes cover earlier ones, so dark details follow the body they sit on. The path
 * is not part of the saved state, so each function ends with a fill or stroke that empties it.
 */
#include "icons.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace artgen {

namespace {

// Every icon is drawn in a unit box from (-0.5, -0.5) to (0.5, 0.5), y down.
using IconFn = void (*)(cairo_t*, const Rgba&);

// Strokes the pending path with round ends and corners, then empties it. The width is in box units
// and grows with the icon: 0.16 in an icon of size 50 gives a line of 8 units on the caller's
// canvas. Half of it falls outside the path, so points need that much distance from the edge of
// the box.
void stroke(cairo_t* cr, double width) {
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void pause(cairo_t* cr, const Rgba&) {
    roundedRect(cr, -0.3, -0.35, 0.2, 0.7, 0.05);
    roundedRect(cr, 0.1, -0.35, 0.2, 0.7, 0.05);
    cairo_fill(cr);
}

void close(cairo_t* cr, const Rgba&) {
    cairo_move_to(cr, -0.3, -0.3);
    cairo_line_to(cr, 0.3, 0.3);
    // The new move_to keeps the two bars separate; a line_to here would add a third side between
    // them.
    cairo_move_to(cr, 0.3, -0.3);
    cairo_line_to(cr, -0.3, 0.3);
    stroke(cr, 0.16);
}

void plus(cairo_t* cr, const Rgba&) {
    cairo_move_to(cr, 0, -0.35);
    cairo_line_to(cr, 0, 0.35);
    cairo_move_to(cr, -0.35, 0);
    cairo_line_to(cr, 0.35, 0);
    stroke(cr, 0.16);
}

void share(cairo_t* cr, const Rgba&) {
    cairo_move_to(cr, 0.25, -0.28);
    cairo_line_to(cr, -0.25, 0);
    cairo_line_to(cr, 0.25, 0.28);
    stroke(cr, 0.08);
    // The discs come after the lines and hide their ends. The first element names its type so that
    // the bare braces after it are read as the same pair, which also means all the coordinates
    // must be doubles.
    for (auto [x, y] : {std::pair{0.25, -0.28}, {-0.25, 0.0}, {0.25, 0.28}}) {
        cairo_arc(cr, x, y, 0.13, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

void gear(cairo_t* cr, const Rgba&) {
    for (int k = 0; k < 8; ++k) {
        cairo_save(cr);
        cairo_rotate(cr, k * M_PI / 4);
        // A tooth spans y from -0.45 to -0.25 before it is turned by its multiple of 45 degrees.
        // Its foot reaches 0.05 into the disc of radius 0.3, so no gap shows, yet stays well clear
        // of the hole of radius 0.12.
        cairo_rectangle(cr, -0.08, -0.45, 0.16, 0.2);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    cairo_arc(cr, 0, 0, 0.3, 0, 2 * M_PI);
    // The inner circle runs the opposite way to the outer one. Under cairo's default winding rule
    // the two cancel inside it, which leaves a real hole that shows the background; with cairo_arc
    // here the hole would be filled.
    cairo_arc_negative(cr, 0, 0, 0.12, 2 * M_PI, 0);
    cairo_fill(cr);
}

void home(cairo_t* cr, const Rgba&) {
    cairo_move_to(cr, 0, -0.42);
    cairo_line_to(cr, 0.42, -0.02);
    cairo_line_to(cr, 0.3, -0.02);
    cairo_line_to(cr, 0.3, 0.38);
    cairo_line_to(cr, 0.08, 0.38);
    cairo_line_to(cr, 0.08, 0.14);
    cairo_line_to(cr, -0.08, 0.14);
    cairo_line_to(cr, -0.08, 0.38);
    cairo_line_to(cr, -0.3, 0.38);
    cairo_line_to(cr, -0.3, -0.02);
    cairo_line_to(cr, -0.42, -0.02);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void retry(cairo_t* cr, const Rgba&) {
    // The arc runs from -63 to 261 degrees, which leaves a gap of 36 degrees just right of the
    // top, as angles grow clockwise with y down. The triangle drawn next covers the start of the
    // arc and turns it into an arrow head.
    cairo_arc(cr, 0, 0.02, 0.3, -M_PI * 0.35, M_PI * 1.45);
    stroke(cr, 0.12);
    cairo_move_to(cr, 0.1, -0.42);
    cairo_line_to(cr, 0.38, -0.3);
    cairo_line_to(cr, 0.14, -0.1);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void podium(cairo_t* cr, const Rgba&) {
    // The three steps share one foot at y = 0.38, so top and height change together: 0.0 + 0.38,
    // -0.3 + 0.68 and 0.12 + 0.26.
    cairo_rectangle(cr, -0.42, 0.0, 0.26, 0.38);
    cairo_rectangle(cr, -0.13, -0.3, 0.26, 0.68);
    cairo_rectangle(cr, 0.16, 0.12, 0.26, 0.26);
    cairo_fill(cr);
    starPath(cr, 0, -0.4, 0.1, 0.045, 5);
    cairo_fill(cr);
}

void grid(cairo_t* cr, const Rgba&) {
    for (double x : {-0.32, 0.04})
        for (double y : {-0.32, 0.04}) roundedRect(cr, x, y, 0.28, 0.28, 0.06);
    cairo_fill(cr);
}

void gamepad(cairo_t* cr, const Rgba& c) {
    roundedRect(cr, -0.45, -0.22, 0.9, 0.46, 0.2);
    cairo_fill(cr);
    // From here the details use a darker shade of the icon's own colour, so they stay visible
    // whatever colour the caller picks.
    setColour(cr, c.darker(0.6));
    cairo_rectangle(cr, -0.32, -0.04, 0.2, 0.08);
    cairo_rectangle(cr, -0.26, -0.1, 0.08, 0.2);
    cairo_fill(cr);
    cairo_arc(cr, 0.2, -0.05, 0.05, 0, 2 * M_PI);
    cairo_fill(cr);
    // Filling the first button before this arc matters: cairo_arc draws a line from the current
    // point when there is one.
    cairo_arc(cr, 0.3, 0.05, 0.05, 0, 2 * M_PI);
    cairo_fill(cr);
}

void star(cairo_t* cr, const Rgba&) {
    starPath(cr, 0, 0.03, 0.48, 0.2, 5);
    cairo_fill(cr);
}

void starOutline(cairo_t* cr, const Rgba&) {
    // The radius is smaller than the solid star's because half of the line lies outside: 0.44 +
    // 0.035 comes to 0.475, close to the other's 0.48.
    starPath(cr, 0, 0.03, 0.44, 0.18, 5);
    stroke(cr, 0.07);
}

void coin(cairo_t* cr, const Rgba& c) {
    cairo_arc(cr, 0, 0, 0.46, 0, 2 * M_PI);
    cairo_fill(cr);
    setColour(cr, c.darker(0.25));
    cairo_arc(cr, 0, 0, 0.34, 0, 2 * M_PI);
    stroke(cr, 0.06);
    cairo_move_to(cr, 0.12, -0.18);
    cairo_curve_to(cr, -0.02, -0.24, -0.2, -0.16, -0.2, 0.0);
    cairo_curve_to(cr, -0.2, 0.16, -0.02, 0.24, 0.12, 0.18);
    cairo_line_to(cr, 0.12, 0.04);
    cairo_line_to(cr, 0.02, 0.04);
    stroke(cr, 0.07);
}

void clock(cairo_t* cr, const Rgba&) {
    cairo_arc(cr, 0, 0, 0.38, 0, 2 * M_PI);
    stroke(cr, 0.09);
    cairo_move_to(cr, 0, -0.22);
    cairo_line_to(cr, 0, 0);
    cairo_line_to(cr, 0.16, 0.1);
    stroke(cr, 0.08);
}

void check(cairo_t* cr, const Rgba&) {
    cairo_move_to(cr, -0.32, 0.0);
    cairo_line_to(cr, -0.08, 0.26);
    cairo_line_to(cr, 0.34, -0.26);
    stroke(cr, 0.16);
}

void skull(cairo_t* cr, const Rgba& c) {
    cairo_arc(cr, 0, -0.06, 0.36, 0, 2 * M_PI);
    cairo_fill(cr);
    roundedRect(cr, -0.2, 0.16, 0.4, 0.26, 0.06);
    cairo_fill(cr);
    setColour(cr, c.darker(0.8));
    cairo_arc(cr, -0.13, -0.06, 0.09, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_arc(cr, 0.13, -0.06, 0.09, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_rectangle(cr, -0.03, 0.24, 0.06, 0.16);
    cairo_fill(cr);
}

void crown(cairo_t* cr, const Rgba&) {
    cairo_move_to(cr, -0.42, 0.3);
    cairo_line_to(cr, -0.42, -0.24);
    cairo_line_to(cr, -0.2, 0.0);
    cairo_line_to(cr, 0, -0.36);
    cairo_line_to(cr, 0.2, 0.0);
    cairo_line_to(cr, 0.42, -0.24);
    cairo_line_to(cr, 0.42, 0.3);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void arrow(cairo_t* cr, const Rgba&) {
    cairo_move_to(cr, -0.28, -0.4);
    cairo_line_to(cr, 0.38, 0);
    cairo_line_to(cr, -0.28, 0.4);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void lock(cairo_t* cr, const Rgba& c) {
    // With y down, the angles from pi to 2 pi pass over the top, so this is the upper half of the
    // shackle. Its legs end at y = 0, inside the body that starts at -0.02 and is filled
    // afterwards, which hides the round line ends.
    cairo_arc(cr, 0, -0.12, 0.2, M_PI, 2 * M_PI);
    cairo_line_to(cr, 0.2, 0.0);
    cairo_move_to(cr, -0.2, 0.0);
    cairo_line_to(cr, -0.2, -0.12);
    stroke(cr, 0.09);
    roundedRect(cr, -0.32, -0.02, 0.64, 0.44, 0.07);
    cairo_fill(cr);
    setColour(cr, c.darker(0.7));
    cairo_arc(cr, 0, 0.16, 0.07, 0, 2 * M_PI);
    cairo_fill(cr);
}

void note(cairo_t* cr, const Rgba&) {
    cairo_arc(cr, -0.16, 0.24, 0.14, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_arc(cr, 0.26, 0.16, 0.14, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_move_to(cr, -0.04, 0.24);
    cairo_line_to(cr, -0.04, -0.34);
    cairo_line_to(cr, 0.38, -0.42);
    cairo_line_to(cr, 0.38, 0.16);
    stroke(cr, 0.08);
}

void speaker(cairo_t* cr, const Rgba&) {
    cairo_move_to(cr, -0.4, -0.12);
    cairo_line_to(cr, -0.2, -0.12);
    cairo_line_to(cr, 0.05, -0.36);
    cairo_line_to(cr, 0.05, 0.36);
    cairo_line_to(cr, -0.2, 0.12);
    cairo_line_to(cr, -0.4, 0.12);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_arc(cr, 0.05, 0, 0.2, -0.9, 0.9);
    stroke(cr, 0.06);
    // Each wave needs its own stroke. In a shared path cairo would join the end of the first arc
    // to the start of the second.
    cairo_arc(cr, 0.05, 0, 0.34, -0.9, 0.9);
    stroke(cr, 0.06);
}

void video(cairo_t* cr, const Rgba& c) {
    roundedRect(cr, -0.45, -0.32, 0.9, 0.64, 0.14);
    cairo_fill(cr);
    setColour(cr, c.darker(0.7));
    cairo_move_to(cr, -0.12, -0.18);
    cairo_line_to(cr, 0.2, 0);
    cairo_line_to(cr, -0.12, 0.18);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void power(cairo_t* cr, const Rgba&) {
    // The sweep stops 0.6 radians short of the top on either side, which opens a gap of about 69
    // degrees for the upright bar.
    cairo_arc(cr, 0, 0.04, 0.32, -M_PI / 2 + 0.6, 3 * M_PI / 2 - 0.6);
    stroke(cr, 0.1);
    cairo_move_to(cr, 0, -0.42);
    cairo_line_to(cr, 0, -0.02);
    stroke(cr, 0.1);
}

void heart(cairo_t* cr, const Rgba&) {
    cairo_move_to(cr, 0, 0.4);
    cairo_curve_to(cr, -0.6, 0.0, -0.3, -0.5, 0, -0.18);
    cairo_curve_to(cr, 0.3, -0.5, 0.6, 0.0, 0, 0.4);
    cairo_fill(cr);
}

void bomb(cairo_t* cr, const Rgba& c) {
    cairo_arc(cr, -0.04, 0.08, 0.32, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_move_to(cr, 0.16, -0.16);
    cairo_curve_to(cr, 0.24, -0.36, 0.34, -0.3, 0.36, -0.42);
    stroke(cr, 0.06);
    setColour(cr, parseColour("#fde047", c));
    starPath(cr, 0.38, -0.42, 0.1, 0.04, 6);
    cairo_fill(cr);
}

void rocket(cairo_t* cr, const Rgba& c) {
    // Pointing right.
    cairo_move_to(cr, 0.46, 0);
    cairo_curve_to(cr, 0.3, -0.2, 0.0, -0.2, -0.3, -0.16);
    cairo_line_to(cr, -0.3, 0.16);
    cairo_curve_to(cr, 0.0, 0.2, 0.3, 0.2, 0.46, 0);
    cairo_fill(cr);
    cairo_move_to(cr, -0.2, -0.16);
    cairo_line_to(cr, -0.42, -0.34);
    cairo_line_to(cr, -0.36, -0.1);
    cairo_close_path(cr);
    cairo_move_to(cr, -0.2, 0.16);
    cairo_line_to(cr, -0.42, 0.34);
    cairo_line_to(cr, -0.36, 0.1);
    cairo_close_path(cr);
    cairo_fill(cr);
    setColour(cr, c.darker(0.6));
    cairo_arc(cr, 0.14, 0, 0.06, 0, 2 * M_PI);
    cairo_fill(cr);
}

void pencil(cairo_t* cr, const Rgba&) {
    cairo_move_to(cr, -0.38, 0.38);
    cairo_line_to(cr, -0.3, 0.14);
    cairo_line_to(cr, 0.22, -0.38);
    cairo_line_to(cr, 0.38, -0.22);
    cairo_line_to(cr, -0.14, 0.3);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void bucket(cairo_t* cr, const Rgba&) {
    cairo_move_to(cr, -0.3, -0.2);
    cairo_line_to(cr, 0.2, -0.2);
    cairo_line_to(cr, 0.12, 0.36);
    cairo_line_to(cr, -0.22, 0.36);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_move_to(cr, 0.22, -0.12);
    cairo_curve_to(cr, 0.42, -0.04, 0.42, 0.2, 0.32, 0.28);
    stroke(cr, 0.07);
}

void lineIcon(cairo_t* cr, const Rgba&) {
    cairo_move_to(cr, -0.36, 0.36);
    cairo_line_to(cr, 0.36, -0.36);
    stroke(cr, 0.12);
}

void squareIcon(cairo_t* cr, const Rgba&) {
    cairo_rectangle(cr, -0.32, -0.32, 0.64, 0.64);
    stroke(cr, 0.1);
}

void dropper(cairo_t* cr, const Rgba&) {
    cairo_move_to(cr, -0.36, 0.36);
    cairo_line_to(cr, -0.28, 0.16);
    cairo_line_to(cr, 0.1, -0.22);
    cairo_line_to(cr, 0.22, -0.1);
    cairo_line_to(cr, -0.16, 0.28);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_arc(cr, 0.24, -0.24, 0.15, 0, 2 * M_PI);
    cairo_fill(cr);
}

void area(cairo_t* cr, const Rgba&) {
    double dashes[] = {0.12, 0.08};
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_rectangle(cr, -0.34, -0.34, 0.68, 0.68);
    stroke(cr, 0.08);
    cairo_set_dash(cr, nullptr, 0, 0);
}

void eraser(cairo_t* cr, const Rgba& c) {
    cairo_save(cr);
    cairo_rotate(cr, -M_PI / 4);
    roundedRect(cr, -0.4, -0.2, 0.8, 0.4, 0.06);
    cairo_fill(cr);
    setColour(cr, c.darker(0.45));
    // This end lies at the lower left once the box has been turned by -45 degrees; the rectangle
    // is given in the turned coordinates.
    cairo_rectangle(cr, -0.4, -0.2, 0.3, 0.4);
    cairo_fill(cr);
    cairo_restore(cr);
}

void people(cairo_t* cr, const Rgba&) {
    for (double x : {-0.2, 0.2}) {
        cairo_arc(cr, x, -0.18, 0.14, 0, 2 * M_PI);
        cairo_fill(cr);
        // A half disc for the shoulders: flat foot at y = 0.34, top at 0.1, which is 0.14 below
        // the head.
        cairo_arc(cr, x, 0.34, 0.24, M_PI, 2 * M_PI);
        cairo_fill(cr);
    }
}

void envelope(cairo_t* cr, const Rgba& c) {
    roundedRect(cr, -0.42, -0.28, 0.84, 0.56, 0.06);
    cairo_fill(cr);
    setColour(cr, c.darker(0.55));
    cairo_move_to(cr, -0.38, -0.24);
    cairo_line_to(cr, 0, 0.06);
    cairo_line_to(cr, 0.38, -0.24);
    stroke(cr, 0.06);
}

void question(cairo_t* cr, const Rgba&) {
    // Runs from the left over the top to 54 degrees past the right side; the line that follows
    // starts there and leads back to the centre for the stem.
    cairo_arc(cr, 0, -0.14, 0.2, M_PI, 2.3 * M_PI);
    cairo_line_to(cr, 0, 0.16);
    stroke(cr, 0.12);
    cairo_arc(cr, 0, 0.36, 0.07, 0, 2 * M_PI);
    cairo_fill(cr);
}

void thumb(cairo_t* cr, const Rgba&) {
    roundedRect(cr, -0.42, -0.04, 0.18, 0.42, 0.04);
    cairo_fill(cr);
    cairo_move_to(cr, -0.18, -0.02);
    cairo_line_to(cr, 0.0, -0.42);
    cairo_curve_to(cr, 0.14, -0.42, 0.14, -0.2, 0.08, -0.08);
    cairo_line_to(cr, 0.36, -0.08);
    cairo_curve_to(cr, 0.46, -0.06, 0.44, 0.36, 0.3, 0.38);
    cairo_line_to(cr, -0.18, 0.38);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void magnet(cairo_t* cr, const Rgba& c) {
    cairo_arc_negative(cr, 0, -0.02, 0.3, M_PI, 0);
    stroke(cr, 0.18);
    setColour(cr, parseColour("#e2e8f0", c));
    cairo_rectangle(cr, -0.39, -0.02, 0.18, 0.3);
    cairo_rectangle(cr, 0.21, -0.02, 0.18, 0.3);
    cairo_fill(cr);
}

void wall(cairo_t* cr, const Rgba& c) {
    for (int row = 0; row < 3; ++row) {
        double y = -0.36 + row * 0.25;
        double shift = row % 2 ? 0.15 : 0.0;
        for (int k = -2; k <= 2; ++k) {
            // Bricks are 0.26 wide at a pitch of 0.3, and the middle row is shifted by half a
            // pitch. Its first brick starts at -0.6 and is cut to the stretch from -0.45 to -0.34,
            // while its last, from 0.3, is cut at 0.45. The range of k goes beyond the wall so
            // that the shifted row is filled on both sides.
            double x = -0.45 + shift + k * 0.3 + 0.3;
            if (x > 0.45 || x + 0.26 < -0.45) continue;
            double x0 = std::max(x, -0.45), x1 = std::min(x + 0.26, 0.45);
            cairo_rectangle(cr, x0, y, x1 - x0, 0.21);
        }
    }
    cairo_fill(cr);
    (void)c;
}

void drill(cairo_t* cr, const Rgba& c) {
    cairo_move_to(cr, -0.2, 0.3);
    cairo_line_to(cr, 0.2, 0.3);
    cairo_line_to(cr, 0, -0.46);
    cairo_close_path(cr);
    cairo_fill(cr);
    setColour(cr, c.darker(0.5));
    for (double y : {-0.1, 0.1, 0.26}) {
        // The cone has its tip at y = -0.46 and is 0.2 wide on either side at y = 0.3, a height of
        // 0.76. The left end of a groove therefore sits on the cone's edge: at y = 0.1 that is 0.2
        // * 0.56 / 0.76, about 0.147.
        cairo_move_to(cr, -0.2 * (0.46 + y) / 0.76, y);
        cairo_line_to(cr, 0.2 * (0.46 + y) / 0.76, y - 0.08);
    }
    stroke(cr, 0.04);
    setColour(cr, c);
    cairo_rectangle(cr, -0.12, 0.3, 0.24, 0.14);
    cairo_fill(cr);
}

void guns(cairo_t* cr, const Rgba&) {
    for (double x : {-0.24, 0.24}) {
        roundedRect(cr, x - 0.1, -0.4, 0.2, 0.56, 0.06);
        cairo_fill(cr);
        regularPolygon(cr, x, 0.26, 0.16, 0.16, 6, 0);
        cairo_fill(cr);
    }
}

void cart(cairo_t* cr, const Rgba&) {
    cairo_move_to(cr, -0.44, -0.3);
    cairo_line_to(cr, -0.3, -0.3);
    cairo_line_to(cr, -0.18, 0.16);
    cairo_line_to(cr, 0.3, 0.16);
    cairo_line_to(cr, 0.4, -0.18);
    cairo_line_to(cr, -0.24, -0.18);
    stroke(cr, 0.08);
    cairo_arc(cr, -0.12, 0.32, 0.08, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_arc(cr, 0.24, 0.32, 0.08, 0, 2 * M_PI);
    cairo_fill(cr);
}

void infinity(cairo_t* cr, const Rgba&) {
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, 0.2, -0.3, 0.46, -0.2, 0.46, 0);
    // This curve comes into the centre along the same line on which the next one leaves it, and
    // the last one meets the first likewise. Moving one control point near the centre means moving
    // its opposite, or the crossing gets a kink.
    cairo_curve_to(cr, 0.46, 0.2, 0.2, 0.3, 0, 0);
    cairo_curve_to(cr, -0.2, -0.3, -0.46, -0.2, -0.46, 0);
    cairo_curve_to(cr, -0.46, 0.2, -0.2, 0.3, 0, 0);
    stroke(cr, 0.1);
}

void stopwatch(cairo_t* cr, const Rgba&) {
    cairo_arc(cr, 0, 0.06, 0.34, 0, 2 * M_PI);
    stroke(cr, 0.09);
    cairo_rectangle(cr, -0.08, -0.44, 0.16, 0.1);
    cairo_fill(cr);
    cairo_move_to(cr, 0, 0.06);
    cairo_line_to(cr, 0.14, -0.12);
    stroke(cr, 0.08);
}

void swords(cairo_t* cr, const Rgba&) {
    cairo_move_to(cr, -0.38, -0.38);
    cairo_line_to(cr, 0.3, 0.3);
    cairo_move_to(cr, 0.38, -0.38);
    cairo_line_to(cr, -0.3, 0.3);
    stroke(cr, 0.1);
    cairo_move_to(cr, 0.16, 0.36);
    cairo_line_to(cr, 0.36, 0.16);
    cairo_move_to(cr, -0.16, 0.36);
    cairo_line_to(cr, -0.36, 0.16);
    stroke(cr, 0.1);
}

void coins(cairo_t* cr, const Rgba& c) {
    for (auto [x, y] : {std::pair{-0.16, 0.16}, {0.18, 0.14}, {0.0, -0.14}}) {
        // The colour has to be set again for each coin, as the one before left the darker shade of
        // its ring behind. The upper coin is last and overlaps the other two.
        setColour(cr, c);
        cairo_arc(cr, x, y, 0.26, 0, 2 * M_PI);
        cairo_fill(cr);
        setColour(cr, c.darker(0.3));
        cairo_arc(cr, x, y, 0.18, 0, 2 * M_PI);
        stroke(cr, 0.05);
    }
}

void ball(cairo_t* cr, const Rgba& c) {
    cairo_arc(cr, 0, 0, 0.4, 0, 2 * M_PI);
    cairo_fill(cr);
    setColour(cr, c.lighter(0.7));
    cairo_arc(cr, -0.14, -0.14, 0.12, 0, 2 * M_PI);
    cairo_fill(cr);
}

void triple(cairo_t* cr, const Rgba& c) {
    for (auto [x, y] : {std::pair{-0.24, 0.18}, {0.24, 0.18}, {0.0, -0.22}}) {
        setColour(cr, c);
        cairo_arc(cr, x, y, 0.18, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

void flag(cairo_t* cr, const Rgba&) {
    cairo_move_to(cr, -0.3, 0.44);
    cairo_line_to(cr, -0.3, -0.42);
    stroke(cr, 0.08);
    cairo_move_to(cr, -0.26, -0.42);
    cairo_line_to(cr, 0.38, -0.24);
    cairo_line_to(cr, -0.26, -0.04);
    cairo_close_path(cr);
    cairo_fill(cr);
}

struct Named {
    const char* name;
    IconFn fn;
};

// The strings are what callers pass as the icon name, so renaming one breaks the entries that use
// it. The search takes the first match, so a second entry with the same name would never be
// reached.
constexpr Named kIcons[] = {
    {"pause", pause},     {"close", close},       {"plus", plus},         {"share", share},
    {"gear", gear},       {"home", home},         {"retry", retry},       {"podium", podium},
    {"grid", grid},       {"gamepad", gamepad},   {"star", star},         {"star_outline", starOutline},
    {"coin", coin},       {"clock", clock},       {"check", check},       {"skull", skull},
    {"crown", crown},     {"arrow", arrow},       {"lock", lock},         {"note", note},
    {"speaker", speaker}, {"video", video},       {"power", power},       {"heart", heart},
    {"bomb", bomb},       {"rocket", rocket},     {"pencil", pencil},     {"bucket", bucket},
    {"line", lineIcon},   {"square", squareIcon}, {"dropper", dropper},   {"area", area},
    {"eraser", eraser},   {"people", people},     {"envelope", envelope}, {"question", question},
    {"thumb", thumb},     {"magnet", magnet},     {"wall", wall},         {"drill", drill},
    {"guns", guns},       {"cart", cart},         {"infinity", infinity}, {"stopwatch", stopwatch},
    {"swords", swords},   {"coins", coins},       {"ball", ball},         {"triple", triple},
    {"flag", flag},
};

}  // namespace

// The comparison is exact, case included, and an empty name matches nothing. With cx = 100 and
// size = 64 a point at x = -0.3 lands at 100 - 19.2 = 80.8. The caller must have no path pending,
// since cairo_save does not set it aside and the icon's first fill would include it. The size must
// not be zero, because cairo rejects a scale that cannot be inverted and puts the context into an
// error state.
bool drawIcon(cairo_t* cr, std::string_view name, double cx, double cy, double size, const Rgba& colour) {
    for (const Named& icon : kIcons) {
        if (name != icon.name) continue;
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, size, size);
        setColour(cr, colour);
        icon.fn(cr, colour);
        cairo_restore(cr);
        return true;
    }
    return false;
}

}  // namespace artgen
