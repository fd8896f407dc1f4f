#include "framework/platform_choice.h"

#include <gtest/gtest.h>

namespace {

using fw::PlatformChoice;
using fw::SessionFacts;

enum class X { Reachable, Unreachable };

struct ChoiceCase {
    const char* name;
    SessionFacts facts;
    X x;
    PlatformChoice choice;
    bool asksForX;
};

class ChoosePlatform : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ChoosePlatform, takesX11OverWaylandOnlyWhereTheToolkitWouldPickWayland) {
    const auto& c = GetParam();
    bool asked = false;
    const auto choice = fw::choosePlatform(c.facts, [&] {
        asked = true;
        return c.x == X::Reachable;
    });
    EXPECT_EQ(choice, c.choice);
    EXPECT_EQ(asked, c.asksForX);
}

const SessionFacts kGnomeWayland{.waylandDisplay = "wayland-0", .sessionType = "wayland"};

INSTANTIATE_TEST_SUITE_P(
    Table, ChoosePlatform,
    ::testing::Values(
        ChoiceCase{"waylandSessionWithXwayland", kGnomeWayland, X::Reachable, PlatformChoice::X11, true},
        ChoiceCase{"waylandSessionWithoutX", kGnomeWayland, X::Unreachable, PlatformChoice::WaylandOnly, true},
        ChoiceCase{"waylandDisplayAlone", {.waylandDisplay = "wayland-1"}, X::Reachable, PlatformChoice::X11, true},
        ChoiceCase{"emptyWaylandDisplayStillCounts", {.waylandDisplay = ""}, X::Reachable, PlatformChoice::X11, true},
        ChoiceCase{"sessionTypeAlone", {.sessionType = "wayland"}, X::Unreachable, PlatformChoice::WaylandOnly, true},
        ChoiceCase{"x11SessionTypeDoesNotHideWaylandDisplay",
                   {.waylandDisplay = "wayland-0", .sessionType = "x11"}, X::Reachable, PlatformChoice::X11, true},
        ChoiceCase{"x11Session", {.sessionType = "x11"}, X::Reachable, PlatformChoice::Toolkit, false},
        ChoiceCase{"sessionTypeIsCaseSensitive", {.sessionType = "Wayland"}, X::Unreachable, PlatformChoice::Toolkit,
                   false},
        ChoiceCase{"noSessionFacts", {}, X::Unreachable, PlatformChoice::Toolkit, false},
        ChoiceCase{"userSetWayland", {.qpaPlatform = "wayland", .waylandDisplay = "wayland-0", .sessionType = "wayland"},
                   X::Reachable, PlatformChoice::Toolkit, false},
        ChoiceCase{"userSetXcbWithoutX", {.qpaPlatform = "xcb", .waylandDisplay = "wayland-0"}, X::Unreachable,
                   PlatformChoice::Toolkit, false},
        ChoiceCase{"emptyQpaPlatformIsUnset", {.qpaPlatform = "", .waylandDisplay = "wayland-0"}, X::Reachable,
                   PlatformChoice::X11, true},
        ChoiceCase{"platformOnTheCommandLine",
                   {.waylandDisplay = "wayland-0", .sessionType = "wayland", .platformArgument = true}, X::Reachable,
                   PlatformChoice::Toolkit, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct ArgumentsCase {
    const char* name;
    std::vector<std::string_view> arguments;
    bool named;
};

class NamesPlatform : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(NamesPlatform, findsAPlatformOptionWithItsValue) {
    EXPECT_EQ(fw::namesPlatform(GetParam().arguments), GetParam().named);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NamesPlatform,
    ::testing::Values(ArgumentsCase{"singleDash", {"prog", "-platform", "wayland"}, true},
                      ArgumentsCase{"doubleDash", {"prog", "file.json", "--platform", "xcb"}, true},
                      ArgumentsCase{"withoutValue", {"prog", "-platform"}, false},
                      ArgumentsCase{"otherOption", {"prog", "-platformtheme", "gtk3"}, false},
                      ArgumentsCase{"programPathIsNoOption", {"-platform", "xcb"}, false},
                      ArgumentsCase{"none", {"prog"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
