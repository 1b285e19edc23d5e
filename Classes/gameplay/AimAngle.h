#pragma once
// Ball directions: the 16 equal direction sectors that bounced balls are
// turned to, the paddle's bounce angle and the aim range.
//
// Angles are reckoned in double precision. An angle that lies on a sector
// border, give or take the rounding of float velocities (1e-5 of a sector),
// belongs to the sector above that border, so the aim limits pi/8 and 7pi/8
// always land in sectors 1 and 7 (centres 33.75 and 168.75 degrees).

class AimAngle {
public:
    // The sector 0..15 of a direction angle in radians (any value; wrapped into [0, 2pi)).
    static int Sector(double radians);
    // The centre of a sector: (i + 0.5) sector widths.
    static double SectorCentre(int sector);
    // The direction's angle turned to the centre of its sector; radians in (0, 2pi).
    static double Revised(double x, double y);
    // The bounce angle off the paddle for a ball `offset` from the paddle's
    // left edge on a paddle `width` wide: one of eight segments, clamped to the aim range.
    static float PaddleBounce(double offset, double width);
    // The angle clamped to [minAimAngle, pi - minAimAngle].
    static float ClampAim(double radians);
};
