#pragma once

#include <optional>
#include <string_view>

namespace config {

struct Version {
    int major = 0, minor = 0, patch = 0;
};

// "MAJOR.MINOR.PATCH" of semantic versioning: decimal numbers without leading zeros and
// without pre-release or build parts (the package version has none).
std::optional<Version> parseVersion(std::string_view text);

}  // namespace config
