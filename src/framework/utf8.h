#pragma once

#include <string>
#include <string_view>

namespace fw {

// The text with every byte sequence that is not valid UTF-8 replaced by U+FFFD, so it
// can travel as JSON.
std::string lossyUtf8(std::string_view bytes);

}  // namespace fw
