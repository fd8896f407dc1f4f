#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace update {

// A semantic version: MAJOR.MINOR.PATCH, optional pre-release identifiers after "-" and
// build metadata after "+" (kept out of the order, as the rules of semantic versioning say).
struct SemVer {
    std::uint64_t major = 0, minor = 0, patch = 0;
    std::vector<std::string> preRelease;
};

std::optional<SemVer> parse_semver(std::string_view text);

// <0, 0, >0 in semantic-version precedence.
int compare_semver(const SemVer& a, const SemVer& b);

}  // namespace update
