#include "framework/qt/frame_request.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using fw::detail::FrameGravity;
using fw::detail::frameRequest;

namespace {

// openbox's frame: 1 px on the sides and below, a 19 px title bar above a 1 px border.
const QMargins kFrame(1, 20, 1, 1);

struct Case {
    const char* name;
    FrameGravity hinted;
    QPoint asked;
    QPoint frameNow;
    FrameGravity gravity;
    QPoint point;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class FrameRequestTest : public ::testing::TestWithParam<Case> {};

TEST_P(FrameRequestTest, namesThePointSoThatTheManagerMovesTheFrame) {
    const Case& c = GetParam();
    const auto request = frameRequest(c.hinted, c.asked, kFrame, c.frameNow);
    EXPECT_EQ(request.gravity, c.gravity);
    EXPECT_EQ(request.point, c.point);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameRequestTest,
    ::testing::Values(
        // Elsewhere: by the hints' gravity, the frame's corner or the client's.
        Case{"northWestElsewhere", FrameGravity::NorthWest, {2000, 180}, {300, 200}, FrameGravity::NorthWest,
             {2000, 180}},
        Case{"staticElsewhere", FrameGravity::Static, {2000, 180}, {300, 200}, FrameGravity::Static, {2001, 200}},
        // The client's corner already at the asked frame point (the manager took the point for
        // the client's): the frame's corner by those numbers would be no move to openbox.
        Case{"northWestOnTheClientCorner", FrameGravity::NorthWest, {2000, 180}, {1999, 160}, FrameGravity::Static,
             {2001, 200}},
        // The frame's corner at the point the client's must go to: by those numbers, no move.
        Case{"staticOnTheFrameCorner", FrameGravity::Static, {2000, 180}, {2001, 200}, FrameGravity::NorthWest,
             {2000, 180}},
        // Already in place: the hints' gravity, whatever the manager makes of it.
        Case{"northWestInPlace", FrameGravity::NorthWest, {2000, 180}, {2000, 180}, FrameGravity::NorthWest,
             {2000, 180}},
        Case{"staticInPlace", FrameGravity::Static, {2000, 180}, {2000, 180}, FrameGravity::Static, {2001, 200}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
