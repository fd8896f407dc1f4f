#pragma once

#include <string>
#include <string_view>

namespace fw {

// The text with every maximal invalid UTF-8 sequence replaced by one U+FFFD (as the
// usual lossy decoders do), so it can travel as JSON.
std::string lossyUtf8(std::string_view bytes);

}  // namespace fw
