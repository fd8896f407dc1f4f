#pragma once

#include <string>
#include <string_view>

#include "framework/result.h"

namespace update {

// A base64 text as the update's key and signature arrive: white space at both ends is
// dropped, the rest must be canonical standard base64 of valid UTF-8. Failures carry the
// decoder's own texts ("Invalid symbol 42, offset 3.", "invalid utf-8 sequence of …").
fw::Result<std::string> decode_base64_text(std::string_view text);

namespace detail {

// Standard alphabet; padding required and canonical; spare bits of the last symbol zero.
fw::Result<std::string> decode_base64(std::string_view text);

// The bytes unchanged when they are valid UTF-8.
fw::Result<std::string> require_utf8(std::string bytes);

// `text` without Unicode white space at either end (UTF-8 in, UTF-8 out).
std::string_view trim_unicode_space(std::string_view text);

}  // namespace detail

}  // namespace update
