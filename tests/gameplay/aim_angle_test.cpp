// Direction sectors and the paddle's bounce angle.

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "core/MetaInfo.h"
#include "gameplay/AimAngle.h"

namespace {

// Multiplying by this turns degrees into radians; dividing turns radians back into degrees.
constexpr double kDeg = std::numbers::pi / 180;

double RevisedDegrees(float x, float y) { return AimAngle::Revised(x, y) / kDeg; }

// Sixteen sectors of 22.5 degrees: 30 lies in sector 1, whose centre is 1.5 * 22.5 = 33.75. Angles
// outside one turn are folded in first, so -90 counts as 270.
TEST(AimAngle, DirectionsTurnToTheirSectorCentre) {
    struct Case {
        double degrees;
        double expected;
    } cases[] = {
        {0, 11.25},       {5, 11.25},      {22.4, 11.25},     {30, 33.75},   {90, 101.25},
        {89.9, 78.75},    {179.9, 168.75}, {180, 191.25},     {270, 281.25}, {359.9, 348.75},
        {-0.001, 348.75}, {-90, 281.25},   {720 + 30, 33.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        const double a = c.degrees * kDeg;
        EXPECT_NEAR(RevisedDegrees(static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))), c.expected, 1e-4);
    }
    // Every centre stays where it is.
    for (int i = 0; i < 16; ++i) {
        // Index to centre and back must give the same index.
        const double a = AimAngle::SectorCentre(i);
        EXPECT_EQ(AimAngle::Sector(a), i);
    }
}

TEST(AimAngle, ATinyNegativeAngleWrapsIntoTheFirstSector) {
    // Just below 0 after the wrap comes out at 2pi: sector 0.
    EXPECT_EQ(AimAngle::Sector(-1e-9), 0);
    // The tolerance at the border has to stay tiny: -1e-9 rad counts as 0 here, yet the table
    // above keeps -0.001 degrees (about -1.7e-5 rad) in the last sector.
    EXPECT_NEAR(RevisedDegrees(1.f, -1e-9f), 11.25, 1e-4);
}

TEST(AimAngle, BordersBelongToTheSectorAbove) {
    // Each border k * 22.5 degrees, reached through float velocities of any
    // length and the float sector width, lands in sector k.
    const float width = MetaInfo::GetInstance()->angleSectorWidth;
    for (int k = 1; k < 16; ++k) {
        SCOPED_TRACE(k);
        for (float speed : {1.f, 21.f, 35.f, 0.37f}) {
            for (float a : {k * width, static_cast<float>(k * std::numbers::pi / 8)}) {
                // Rounding x and y separately can leave the rebuilt angle slightly below the
                // border.
                const float x = std::cos(a) * speed, y = std::sin(a) * speed;
                // The float atan2 rounds once more; the double one below keeps just the
                // components' error.
                EXPECT_EQ(AimAngle::Sector(std::atan2(y, x)), k);
                EXPECT_EQ(AimAngle::Sector(std::atan2(static_cast<double>(y), static_cast<double>(x))), k);
            }
        }
    }
}

TEST(AimAngle, ClampedPaddleAnglesLandInSectorsOneAndSeven) {
    for (double offset : {-10.0, 0.0, 0.1}) {
        const float right = AimAngle::PaddleBounce(4.25 + 0.5 - offset * 0, 4.25);
        const float left = AimAngle::PaddleBounce(offset, 4.25);
        EXPECT_NEAR(right / kDeg, 22.5, 1e-4);
        EXPECT_NEAR(left / kDeg, 157.5, 1e-4);
        for (float speed : {21.f, 23.f, 35.f}) {
            SCOPED_TRACE(speed);
            // 22.5 and 157.5 are themselves the lower borders of sectors 1 and 7, so a rounding
            // slip would give 0 or 6.
            EXPECT_EQ(AimAngle::Sector(std::atan2(std::sin(right) * speed, std::cos(right) * speed)), 1);
            EXPECT_EQ(AimAngle::Sector(std::atan2(std::sin(left) * speed, std::cos(left) * speed)), 7);
        }
    }
    // 0.1 rad is about 5.7 degrees and 3.0 about 171.9, both outside the limits.
    EXPECT_NEAR(AimAngle::ClampAim(0.1) / kDeg, 22.5, 1e-4);
    EXPECT_NEAR(AimAngle::ClampAim(3.0) / kDeg, 157.5, 1e-4);
    // NaN fails every ordered comparison, yet must come out as the lower limit.
    EXPECT_NEAR(AimAngle::ClampAim(std::nan("")) / kDeg, 22.5, 1e-4);
    EXPECT_NEAR(AimAngle::PaddleBounce(1.0, 0.0) / kDeg, 90, 1e-4);  // a paddle without width
}

}  // namespace
