#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace projection {

// The power line's state in the terms of the Windows power status: 0 offline (on battery),
// 1 online (on mains), 255 undetermined.
inline constexpr std::uint8_t kAcOffline = 0;
inline constexpr std::uint8_t kAcOnline = 1;
inline constexpr std::uint8_t kAcUnknown = 255;

// Whether the computer runs on battery, from the AC line status; none when the status
// call failed or the status is undetermined.
std::optional<bool> battery_from_ac_line_status(std::optional<std::uint8_t> status);

// The AC line status read from the kernel's power-supply folders under `root`
// (/sys/class/power_supply): online when a mains or USB supply is online or a battery is
// charging, full or not charging, and when there is no supply or battery at all; offline
// only when a battery is discharging; undetermined when the folder cannot be read or what
// it holds does not tell. Batteries of attached devices (mouse, keyboard) do not count.
std::uint8_t ac_line_status_from_power_supplies(const std::filesystem::path& root);

// The AC line status of this computer; none when it cannot be asked.
std::optional<std::uint8_t> system_ac_line_status();

}  // namespace projection
