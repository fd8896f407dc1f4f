#include "projection/power_supply.h"

#include <gtest/gtest.h>

#include <map>

#include "../host/temp_folder.h"

using testing_support::TempFolder;

namespace {

using Files = std::map<std::string, std::string>;  // relative path -> contents

struct Case {
    const char* name;
    Files files;
    std::uint8_t expected;
};

class PowerSupplies : public ::testing::TestWithParam<Case> {};

TEST_P(PowerSupplies, tellTheLineStatusLikeTheSystemPowerStatus) {
    TempFolder root;
    for (const auto& [path, text] : GetParam().files) root.write(path, text);
    EXPECT_EQ(projection::ac_line_status_from_power_supplies(root.path()), GetParam().expected);
}

constexpr auto kOn = projection::kAcOnline;
constexpr auto kOff = projection::kAcOffline;
constexpr auto kUnknown = projection::kAcUnknown;

INSTANTIATE_TEST_SUITE_P(
    Table, PowerSupplies,
    ::testing::Values(
        // No supply or battery of the computer (a desktop, a virtual machine): on mains, as the
        // system power status reports there.
        Case{"nothing", {}, kOn},
        Case{"mainsOnline", {{"AC/type", "Mains\n"}, {"AC/online", "1\n"}}, kOn},
        Case{"mainsOfflineAlone", {{"AC/type", "Mains\n"}, {"AC/online", "0\n"}}, kUnknown},
        Case{"discharging",
             {{"AC/type", "Mains\n"}, {"AC/online", "0\n"}, {"BAT0/type", "Battery\n"}, {"BAT0/status", "Discharging\n"}},
             kOff},
        Case{"batteryOnlyDischarging", {{"BAT0/type", "Battery\n"}, {"BAT0/status", "Discharging\n"}}, kOff},
        Case{"mainsOnlineWinsOverDischarging",
             {{"AC/type", "Mains\n"}, {"AC/online", "1\n"}, {"BAT0/type", "Battery\n"}, {"BAT0/status", "Discharging\n"}},
             kOn},
        Case{"charging", {{"BAT0/type", "Battery\n"}, {"BAT0/status", "Charging\n"}}, kOn},
        Case{"full", {{"BAT0/type", "Battery\n"}, {"BAT0/status", "Full\n"}}, kOn},
        Case{"notCharging", {{"BAT0/type", "Battery\n"}, {"BAT0/status", "Not charging\n"}}, kOn},
        Case{"statusUnknown", {{"BAT0/type", "Battery\n"}, {"BAT0/status", "Unknown\n"}}, kUnknown},
        Case{"statusMissing", {{"BAT0/type", "Battery\n"}}, kUnknown},
        Case{"usbChargerOnline",
             {{"ucsi-source-psy-USBC000:001/type", "USB\n"}, {"ucsi-source-psy-USBC000:001/online", "1\n"},
              {"BAT0/type", "Battery\n"}, {"BAT0/status", "Discharging\n"}},
             kOn},
        Case{"mouseBatteryIgnored",
             {{"hid-mouse-battery/type", "Battery\n"}, {"hid-mouse-battery/scope", "Device\n"},
              {"hid-mouse-battery/status", "Discharging\n"}},
             kOn},
        Case{"mouseBatteryBesideLaptopOnMains",
             {{"hid-mouse-battery/type", "Battery\n"}, {"hid-mouse-battery/scope", "Device\n"},
              {"hid-mouse-battery/status", "Discharging\n"}, {"AC/type", "Mains\n"}, {"AC/online", "1\n"}},
             kOn},
        Case{"systemScopeCounts", {{"BAT1/type", "Battery\n"}, {"BAT1/scope", "System\n"}, {"BAT1/status", "Discharging"}},
             kOff},
        Case{"entryWithoutType", {{"weird/online", "1\n"}, {"weird/status", "Discharging\n"}}, kOn},
        Case{"unreadableType", {{"AC/type/inner", "x"}, {"AC/online", "1\n"}}, kOn},
        Case{"upsIgnored", {{"ups/type", "UPS\n"}, {"ups/online", "1\n"}, {"ups/status", "Discharging\n"}}, kOn}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PowerSupplyRoot, aFolderThatCannotBeReadTellsNothing) {
    EXPECT_EQ(projection::ac_line_status_from_power_supplies("/no/such/power_supply"), kUnknown);
    TempFolder root;
    EXPECT_EQ(projection::ac_line_status_from_power_supplies(root.write("power_supply", "not a folder")), kUnknown);
}

TEST(AcLineStatus, mapsToBatteryLikeTheSystemCall) {
    EXPECT_EQ(projection::battery_from_ac_line_status(std::nullopt), std::nullopt);
    EXPECT_EQ(projection::battery_from_ac_line_status(0), true);
    EXPECT_EQ(projection::battery_from_ac_line_status(1), false);
    EXPECT_EQ(projection::battery_from_ac_line_status(2), false);
    EXPECT_EQ(projection::battery_from_ac_line_status(255), std::nullopt);
}

}  // namespace
