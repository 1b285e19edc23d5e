#pragma once
// Places rectangles on a sheet texture (maximal free rectangles, best short
// side fit), in a power-of-two texture of at most 2048 pixels a side.
// Each rectangle gets a one-pixel border around it (for the repeated edge
// pixels that keep filtering from reaching a neighbour).

#include <string>
#include <vector>

namespace artgen {

struct PackItem {
    int width = 0, height = 0;
    int x = -1, y = -1;  // set by pack(): the rectangle's corner, inside its border
};

struct PackResult {
    int width = 0, height = 0;  // 0 when the items do not fit
};

// Chooses the smallest texture (by area, then the narrower) that holds every
// item; the same items in the same order always give the same places.
PackResult pack(std::vector<PackItem>& items, int maxSide = 2048);

}  // namespace artgen
