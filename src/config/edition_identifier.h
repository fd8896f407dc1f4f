#pragma once

#include <string_view>

namespace config {

// The application identifier of this edition: the configuration gives it to the framework,
// the host's setup recognises this edition by it, and the update refuses any other.
inline constexpr std::string_view kEditionIdentifier = "pt.vadrel.pralvedor";

}  // namespace config
