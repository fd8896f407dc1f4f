#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fw {

// The X server time of the user action that started a launch, as its startup notification
// id carries it ("…_TIME<n>" at the end); nullopt when the id has none, or a zero or
// out-of-range one.
std::optional<std::uint32_t> startupIdTime(std::string_view startupId);

// The startup notification message that marks the launch with this id as done:
// remove: ID="…", with backslashes and quotes escaped.
std::string startupRemoveMessage(std::string_view startupId);

}  // namespace fw
