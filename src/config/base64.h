#pragma once

#include <string>
#include <string_view>

namespace config::detail {

// Standard alphabet, with padding.
std::string base64Encode(std::string_view bytes);

}  // namespace config::detail
