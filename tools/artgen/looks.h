#pragma once
// The looks: how each kind of picture of the manifest is drawn. One look
// serves many entries, told apart by their parameters (colour, caption,
// icon, ...), so the whole game shares one flat style.

#include <string>

#include "manifest.h"
#include "paint.h"

namespace artgen {

// Draws `entry` (its look and parameters) into the surface, which has the
// entry's size; false with `error` set for an unknown look or a caption the
// fonts cannot set.
bool drawLook(Surface& target, const Entry& entry, const Fonts& fonts, std::string* error);

// One glyph of a bitmap font: the character centred in the surface.
bool drawGlyph(Surface& target, const Entry& font, char32_t c, double baseline, const Fonts& fonts, std::string* error);

// A flag stand-in for a country code: stripes in colours drawn from the code,
// and the code itself.
void drawFlag(Surface& target, const std::string& code, const Fonts& fonts);

}  // namespace artgen
