#include "framework/fullscreen_check.h"

#include <gtest/gtest.h>

namespace {

using fw::FullscreenStep;
using fw::ScreenRect;

constexpr ScreenRect kMonitorB{1920, 0, 1920, 1080};

struct StepCase {
    const char* name;
    ScreenRect actual;
    int attempts;
    bool frameless;
    FullscreenStep step;
};

class NextFullscreenStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(NextFullscreenStep, followsWhereTheWindowManagerPutTheWindow) {
    const StepCase& c = GetParam();
    EXPECT_EQ(fw::nextFullscreenStep(c.actual, kMonitorB, c.attempts, c.frameless), c.step);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NextFullscreenStep,
    ::testing::Values(
        StepCase{"fillsItsMonitor", kMonitorB, 1, true, FullscreenStep::Done},
        StepCase{"aPixelOffFromScalingStillFills", {1921, 0, 1919, 1081}, 2, true, FullscreenStep::Done},
        StepCase{"fillsTheOtherMonitorAtFirst", {0, 0, 1920, 1080}, 1, true, FullscreenStep::AskAgain},
        StepCase{"twoPixelsOffIsElsewhere", {1922, 0, 1920, 1080}, 1, true, FullscreenStep::AskAgain},
        StepCase{"notFullScreenAtAll", {1920, 0, 1800, 1000}, 1, false, FullscreenStep::AskAgain},
        StepCase{"stillElsewhereWithoutAFrame", {0, 0, 1920, 1080}, 2, true, FullscreenStep::LeaveTheManager},
        StepCase{"stillElsewhereWithAFrame", {0, 0, 1920, 1080}, 2, false, FullscreenStep::GiveUp},
        StepCase{"halfOffTheDesktopAtFirst", {2880, 0, 1920, 1080}, 1, true, FullscreenStep::AskAgain},
        StepCase{"stillHalfOffTheDesktop", {2880, 0, 1920, 1080}, 2, true, FullscreenStep::LeaveTheManager},
        StepCase{"stillOffEveryMonitor", {3840, 0, 1920, 1080}, 2, true, FullscreenStep::LeaveTheManager},
        StepCase{"fillsAfterTheSecondRequest", kMonitorB, 2, false, FullscreenStep::Done}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
