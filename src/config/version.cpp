#include "version.h"

#include <charconv>
#include <system_error>

namespace config {

namespace {

// One number of the version from the front of `text`, which it consumes.
std::optional<int> takeNumber(std::string_view& text) {
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    if (digits == 0 || (digits > 1 && text[0] == '0')) return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + digits, value);
    if (ec != std::errc{}) return std::nullopt;  // too large for an int
    text.remove_prefix(digits);
    return value;
}

}  // namespace

std::optional<Version> parseVersion(std::string_view text) {
    Version v;
    int* const parts[] = {&v.major, &v.minor, &v.patch};
    for (std::size_t i = 0; i < 3; ++i) {
        if (i > 0) {
            if (!text.starts_with('.')) return std::nullopt;
            text.remove_prefix(1);
        }
        const std::optional<int> number = takeNumber(text);
        if (!number) return std::nullopt;
        *parts[i] = *number;
    }
    if (!text.empty()) return std::nullopt;
    return v;
}

}  // namespace config
