/*
 * Snaps directions to the centres of equal sectors and turns paddle hits into bounce angles, with
 * the sector layout and the aim limit read from MetaInfo at each call.
 */
#include "gameplay/AimAngle.h"

#include <cmath>
#include <numbers>

#include "core/MetaInfo.h"

namespace {
constexpr double kBorderTolerance = 1e-5;  // of a sector width
}

int AimAngle::Sector(double radians) {
    const MetaInfo* meta = MetaInfo::GetInstance();
    const int count = meta->angleSectorCount;
    const double width = meta->angleSectorWidth;
    if (!std::isfinite(radians) || count <= 0 || width <= 0) return 0;
    double a = std::fmod(radians, 2 * std::numbers::pi);
    // fmod keeps the sign of its input, so -90 degrees becomes 270 here.
    if (a < 0) a += 2 * std::numbers::pi;
    int sector = static_cast<int>(std::floor(a / width + kBorderTolerance));
    // An angle within the tolerance below a full turn floors to count, which is sector 0 again.
    if (sector >= count || sector < 0) sector = 0;
    return sector;
}

double AimAngle::SectorCentre(int sector) {
    return (sector + 0.5) * static_cast<double>(MetaInfo::GetInstance()->angleSectorWidth);
}

double AimAngle::Revised(double x, double y) { return SectorCentre(Sector(std::atan2(y, x))); }

float AimAngle::PaddleBounce(double offset, double width) {
    const MetaInfo* meta = MetaInfo::GetInstance();
    const double sectorWidth = meta->angleSectorWidth;
    if (!(width > 0)) return ClampAim(std::numbers::pi / 2);
    const int segments = meta->angleSectorCount / 2;
    // With 16 sectors, offset 50 on width 100 gives segment 4 and 78.75 degrees; the right edge
    // gives segment 8 and -11.25 degrees, which the clamp lifts to the lower limit.
    const double segment = std::trunc(offset * segments / width);
    return ClampAim(std::numbers::pi - (sectorWidth / 2 + segment * sectorWidth));
}

float AimAngle::ClampAim(double radians) {
    const double lo = MetaInfo::GetInstance()->minAimAngle;
    const double hi = std::numbers::pi - lo;
    if (!(radians >= lo)) radians = lo;  // NaN clamps low
    if (radians > hi) radians = hi;
    return static_cast<float>(radians);
}
