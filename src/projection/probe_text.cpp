#include "probe_text.h"

#include <cstdint>

#include "framework/utf8.h"

namespace projection::detail {

namespace {

// Decodes one code point of valid UTF-8 at `i`, advancing `i`.
char32_t decodeAt(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    std::size_t len = b0 < 0x80 ? 1 : b0 < 0xE0 ? 2 : b0 < 0xF0 ? 3 : 4;
    if (i + len > s.size()) len = s.size() - i;
    char32_t c = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (std::size_t k = 1; k < len; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += len;
    return c;
}

}  // namespace

std::string utf8_lossy(std::string_view bytes) { return fw::lossyUtf8(bytes); }

bool is_unicode_white_space(char32_t c) {
    switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
    case 0x85: case 0xA0: case 0x1680:
    case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

std::string_view trim_start(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t next = i;
        if (!is_unicode_white_space(decodeAt(text, next))) break;
        i = next;
    }
    return text.substr(i);
}

std::string_view trim(std::string_view text) {
    text = trim_start(text);
    std::size_t end = 0;  // just past the last character that is not white space
    std::size_t i = 0;
    while (i < text.size()) {
        const char32_t c = decodeAt(text, i);
        if (!is_unicode_white_space(c)) end = i;
    }
    return text.substr(0, end);
}

std::vector<std::string_view> split_white_space(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t at = i;
        if (is_unicode_white_space(decodeAt(text, i))) {
            if (at > start) pieces.push_back(text.substr(start, at - start));
            start = i;
        }
    }
    if (text.size() > start) pieces.push_back(text.substr(start));
    return pieces;
}

}  // namespace projection::detail
