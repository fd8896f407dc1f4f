#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "framework/command.h"
#include "power_status.h"
#include "run_hidden.h"

namespace projection {

// Where the probe gets its facts: the AC line status (none when the call fails) and the
// console programs.
struct ProbeSystem {
    std::function<std::optional<std::uint8_t>()> acLineStatus;
    ProgramRunner run;
};

// This computer: the power status of the system and run_hidden.
ProbeSystem live_probe_system();

// One value of the current user's desktop settings, as `reg query` prints it.
std::optional<std::string> reg_desktop_value(const ProgramRunner& run, std::string_view name);
std::optional<std::string> reg_desktop_value(std::string_view name);

// One idle time of the current power plan, in seconds: the battery setting when on battery,
// the mains one otherwise.
std::optional<std::uint64_t> powercfg_idle_seconds(const ProgramRunner& run, std::optional<bool> battery,
                                                   std::string_view subgroup, std::string_view setting);
std::optional<std::uint64_t> powercfg_idle_seconds(std::optional<bool> battery, std::string_view subgroup,
                                                   std::string_view setting);

// Blocking: starts up to five programs one after the other.
PowerStatus power_status(const ProbeSystem& system);
PowerStatus power_status();

// The command: the probe runs on the blocking pool and the call is answered from there; it
// never rejects (a probe that fails or never runs answers all values null).
void power_check(fw::CommandCall call);
void power_check(fw::CommandCall call, ProbeSystem system);

}  // namespace projection
