#include "framework/startup_notification.h"

#include <gtest/gtest.h>

namespace {

struct TimeCase {
    const char* name;
    std::string id;
    std::optional<std::uint32_t> time;
};

class StartupIdTime : public ::testing::TestWithParam<TimeCase> {};

TEST_P(StartupIdTime, isTheNumberAfterTheLastTimeMarker) {
    EXPECT_EQ(fw::startupIdTime(GetParam().id), GetParam().time);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StartupIdTime,
    ::testing::Values(TimeCase{"launcherId", "openbox-1234-host-vadrel-0_TIME98765432", 98765432u},
                      TimeCase{"lastMarkerCounts", "a_TIME1_TIME22", 22u},
                      TimeCase{"largestServerTime", "x_TIME4294967295", 4294967295u},
                      TimeCase{"pastThirtyTwoBits", "x_TIME4294967296", std::nullopt},
                      TimeCase{"zeroIsNoTime", "x_TIME0", std::nullopt},
                      TimeCase{"noMarker", "b2c8e1f0-5a1d-4e0b-9d7c-token", std::nullopt},
                      TimeCase{"markerWithoutDigits", "x_TIME", std::nullopt},
                      TimeCase{"digitsThenMore", "x_TIME123abc", std::nullopt},
                      TimeCase{"signed", "x_TIME-5", std::nullopt},
                      TimeCase{"lowerCaseMarker", "x_time123", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StartupRemoveMessage, quotesTheIdAndEscapesQuotesAndBackslashes) {
    EXPECT_EQ(fw::startupRemoveMessage("host-1_TIME5"), R"(remove: ID="host-1_TIME5")");
    EXPECT_EQ(fw::startupRemoveMessage(R"(a "b" c\d)"), R"(remove: ID="a \"b\" c\\d")");
}

}  // namespace
