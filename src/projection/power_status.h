#pragma once

#include <cstdint>
#include <optional>

#include "framework/json.h"

namespace projection {

// Whether the computer may blank its screen or sleep on its own. A value that cannot be
// read is none (JSON null).
struct PowerStatus {
    std::optional<std::uint64_t> display;  // display-off idle time of the power plan, seconds
    std::optional<std::uint64_t> sleep;    // sleep idle time of the power plan, seconds
    std::optional<std::uint64_t> saver;    // screen-saver time-out, seconds; 0 when none is active
    std::optional<bool> battery;           // true on battery, false on mains

    bool operator==(const PowerStatus&) const = default;
};

// {"display":…,"sleep":…,"saver":…,"battery":…}, in that order.
fw::Json to_json(const PowerStatus& status);

}  // namespace projection
