#pragma once
// Small vector pictograms drawn into a square box, for buttons and HUD parts.

#include <string_view>

#include "paint.h"

namespace artgen {

// Draws the icon `name` centred at (cx, cy) in a box of side `size`, in the
// colour given; false for an unknown name (nothing drawn).
bool drawIcon(cairo_t* cr, std::string_view name, double cx, double cy, double size, const Rgba& colour);

}  // namespace artgen
