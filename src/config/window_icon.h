#pragma once

#include <optional>
#include <span>
#include <string>

namespace config {

// The default window icon from the embedded image: its bytes when they are a PNG image
// with a positive size, std::nullopt otherwise (the windows then have no default icon).
std::optional<std::string> loadDefaultWindowIcon(std::span<const unsigned char> png);

}  // namespace config
