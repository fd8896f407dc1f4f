#include "framework/screen_pixels.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using fw::ScaledScreen;
using fw::ScreenPoint;
using fw::ScreenRect;

// A 4K main monitor beside a Full HD projector, as the toolkit scales them at one factor:
// each corner stays where its device pixels put it, only the sizes shrink.
std::vector<ScaledScreen> highDensityPair(double factor) {
    return {{{0, 0, static_cast<int>(3840 / factor), static_cast<int>(2160 / factor)}, factor},
            {{3840, 0, static_cast<int>(1920 / factor), static_cast<int>(1080 / factor)}, factor}};
}

struct AreaCase {
    const char* name;
    ScaledScreen screen;
    ScreenRect device;
};

class DeviceArea : public ::testing::TestWithParam<AreaCase> {};

TEST_P(DeviceArea, keepsTheCornerAndScalesTheSize) {
    EXPECT_EQ(fw::deviceArea(GetParam().screen), GetParam().device);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DeviceArea,
    ::testing::Values(AreaCase{"projectorAt125", {{3840, 0, 1536, 864}, 1.25}, {3840, 0, 1920, 1080}},
                      AreaCase{"projectorAt150", {{3840, 0, 1280, 720}, 1.5}, {3840, 0, 1920, 1080}},
                      AreaCase{"projectorAt200", {{3840, 0, 960, 540}, 2.0}, {3840, 0, 1920, 1080}},
                      AreaCase{"mainAt125", {{0, 0, 3072, 1728}, 1.25}, {0, 0, 3840, 2160}},
                      AreaCase{"unscaled", {{1920, 0, 1920, 1080}, 1.0}, {1920, 0, 1920, 1080}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScreenPixels, convertsPointsFromTheScreensCorner) {
    const ScaledScreen projector{{3840, 0, 1536, 864}, 1.25};
    EXPECT_EQ(fw::toLogical({3840, 0}, projector), (ScreenPoint{3840, 0}));
    EXPECT_EQ(fw::toLogical({4800, 540}, projector), (ScreenPoint{4608, 432}));
    EXPECT_EQ(fw::toDevice({4608, 432}, projector), (ScreenPoint{4800, 540}));
    EXPECT_EQ(fw::toDevice({3840, 0}, projector), (ScreenPoint{3840, 0}));
    const ScaledScreen main{{0, 0, 2560, 1440}, 1.5};
    EXPECT_EQ(fw::toDevice({100, 60}, main), (ScreenPoint{150, 90}));
}

TEST(ScreenPixels, findsTheScreenThatHoldsADevicePoint) {
    for (double factor : {1.25, 1.5, 2.0}) {
        const auto screens = highDensityPair(factor);
        EXPECT_EQ(fw::screenAtDevicePoint({0, 0}, screens), 0U) << factor;
        EXPECT_EQ(fw::screenAtDevicePoint({3839, 2159}, screens), 0U) << factor;
        EXPECT_EQ(fw::screenAtDevicePoint({3840, 0}, screens), 1U) << factor;
        EXPECT_EQ(fw::screenAtDevicePoint({5759, 1079}, screens), 1U) << factor;
        // Below the projector and right of the desktop: on no screen.
        EXPECT_EQ(fw::screenAtDevicePoint({4000, 1500}, screens), std::nullopt) << factor;
        EXPECT_EQ(fw::screenAtDevicePoint({5760, 0}, screens), std::nullopt) << factor;
    }
}

TEST(ScreenPixels, placesPageUnitsOnTheMonitorTheyLieOn) {
    // The page divides a monitor's device position by that monitor's own scale.
    EXPECT_EQ(fw::deviceFromMonitorUnits(3072, 0, highDensityPair(1.25)), (ScreenPoint{3840, 0}));
    EXPECT_EQ(fw::deviceFromMonitorUnits(2560, 0, highDensityPair(1.5)), (ScreenPoint{3840, 0}));
    EXPECT_EQ(fw::deviceFromMonitorUnits(400, 300, highDensityPair(1.25)), (ScreenPoint{500, 375}));
    // Mixed scales: the main monitor at 125 %, the projector at 100 %.
    const std::vector<ScaledScreen> mixed{{{0, 0, 3072, 1728}, 1.25}, {{3840, 0, 1920, 1080}, 1.0}};
    EXPECT_EQ(fw::deviceFromMonitorUnits(3840, 0, mixed), (ScreenPoint{3840, 0}));
    EXPECT_EQ(fw::deviceFromMonitorUnits(2000, 100, mixed), (ScreenPoint{2500, 125}));
    EXPECT_EQ(fw::deviceFromMonitorUnits(9000, 0, mixed), std::nullopt);
}

}  // namespace
