#include "power_parsers.h"

#include <limits>

#include "probe_text.h"

namespace projection {

namespace {

std::optional<std::uint64_t> parseUnsigned(std::string_view text, unsigned base) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
    for (const char c : text) {
        unsigned digit = 0;
        if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
        else return std::nullopt;
        if (value > (kMax - digit) / base) return std::nullopt;
        value = value * base + digit;
    }
    return value;
}

// Lines split at line feeds, a carriage return before a line feed dropped.
std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> out;
    while (!text.empty()) {
        const auto lf = text.find('\n');
        if (lf == std::string_view::npos) {
            out.push_back(text);
            break;
        }
        std::string_view line = text.substr(0, lf);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        out.push_back(line);
        text.remove_prefix(lf + 1);
    }
    return out;
}

}  // namespace

std::vector<std::uint64_t> hex_values(std::string_view text) {
    std::vector<std::uint64_t> values;
    for (const std::string_view piece : detail::split_white_space(text)) {
        if (piece.substr(0, 2) != "0x") continue;
        if (const auto value = parseUnsigned(piece.substr(2), 16)) values.push_back(*value);
    }
    return values;
}

std::optional<std::uint64_t> parse_unsigned_decimal(std::string_view text) { return parseUnsigned(text, 10); }

std::optional<std::string> reg_value_from_output(std::string_view output, std::string_view name) {
    constexpr std::string_view kType = "REG_SZ";
    for (const std::string_view line : lines(output)) {
        if (!detail::trim_start(line).starts_with(name)) continue;
        const auto first = line.find(kType);
        if (first == std::string_view::npos) return std::nullopt;  // stored with another type
        std::string_view rest = line.substr(first + kType.size());
        rest = rest.substr(0, rest.find(kType));
        return std::string(detail::trim(rest));
    }
    return std::nullopt;
}

std::optional<std::uint64_t> idle_seconds_from_output(std::string_view output, std::optional<bool> battery) {
    const auto values = hex_values(output);
    if (values.size() < 2) return std::nullopt;
    // The plan prints the mains (AC) index, then the battery (DC) one, last.
    return battery.value_or(false) ? values[values.size() - 1] : values[values.size() - 2];
}

}  // namespace projection
