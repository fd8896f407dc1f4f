#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace projection::detail {

// UTF-8 text with every invalid sequence replaced by U+FFFD (one per maximal invalid part).
std::string utf8_lossy(std::string_view bytes);

// Unicode white space: tab to carriage return, blank, and the other Unicode space characters.
bool is_unicode_white_space(char32_t c);

// Over valid UTF-8 text.
std::string_view trim_start(std::string_view text);
std::string_view trim(std::string_view text);
std::vector<std::string_view> split_white_space(std::string_view text);

}  // namespace projection::detail
