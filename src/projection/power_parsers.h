#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Readers of what `reg query` and `powercfg /query` print. They work on text already decoded
// as UTF-8 and never fail: what they cannot read is none.
namespace projection {

// The hexadecimal numbers of a text, in order: white-space separated pieces that begin with
// "0x" and whose rest is an unsigned 64-bit hexadecimal number (an optional plus sign).
std::vector<std::uint64_t> hex_values(std::string_view text);

// An unsigned 64-bit decimal number: an optional plus sign, then digits only.
std::optional<std::uint64_t> parse_unsigned_decimal(std::string_view text);

// The text of value `name` in the output of `reg query … /v name`: the first line that begins
// (after white space) with the name, its text after "REG_SZ", trimmed; none when that line
// has no "REG_SZ" or no line matches.
std::optional<std::string> reg_value_from_output(std::string_view output, std::string_view name);

// The idle time `powercfg /query` prints for one setting: of the hexadecimal values of the
// whole output, the last on battery, the one before it on mains or when unknown.
std::optional<std::uint64_t> idle_seconds_from_output(std::string_view output, std::optional<bool> battery);

}  // namespace projection
