#include "base64_text.h"

#include <array>
#include <cstdint>

namespace update {

namespace detail {

namespace {

constexpr std::uint8_t kInvalid = 0xFF;
constexpr unsigned char kPad = '=';

constexpr std::array<std::uint8_t, 256> decodeTable() {
    std::array<std::uint8_t, 256> table{};
    for (auto& v : table) v = kInvalid;
    constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < alphabet.size(); ++i) table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::uint8_t>(i);
    return table;
}

constexpr auto kTable = decodeTable();

fw::Error invalidSymbol(std::size_t offset, unsigned char byte) {
    return fw::error("Invalid symbol " + std::to_string(byte) + ", offset " + std::to_string(offset) + ".");
}

// The last quad (or the two or three symbols after the last whole quad): padding rules,
// length and the spare bits of the last symbol.
fw::Result<void> decodeSuffix(std::string_view in, std::size_t start, std::string& out) {
    std::size_t morselCount = 0, padCount = 0, firstPad = 0;
    unsigned char lastSymbol = 0;
    std::array<std::uint8_t, 4> morsels{};
    for (std::size_t i = 0; start + i < in.size(); ++i) {
        const auto b = static_cast<unsigned char>(in[start + i]);
        if (b == kPad) {
            if (i < 2) return invalidSymbol(start + i, b);  // padding after fewer than two symbols
            if (padCount == 0) firstPad = i;
            ++padCount;
            continue;
        }
        if (padCount > 0) return invalidSymbol(start + firstPad, kPad);  // a symbol after padding
        lastSymbol = b;
        const std::uint8_t morsel = kTable[b];
        if (morsel == kInvalid) return invalidSymbol(start + i, b);
        morsels[morselCount++] = morsel;
    }
    if (!in.empty() && morselCount < 2) return fw::error("Invalid input length: " + std::to_string(start + morselCount));
    if ((padCount + morselCount) % 4 != 0) return fw::error("Invalid padding");
    if (morselCount == 0) return {};

    const std::size_t bytes = morselCount * 6 / 8;
    const std::uint32_t packed = (std::uint32_t{morsels[0]} << 26) | (std::uint32_t{morsels[1]} << 20) |
                                 (std::uint32_t{morsels[2]} << 14) | (std::uint32_t{morsels[3]} << 8);
    const std::uint32_t spare = ~std::uint32_t{0} >> (bytes * 8);
    if ((packed & spare) != 0)
        return fw::error("Invalid last symbol " + std::to_string(lastSymbol) + ", offset " +
                         std::to_string(start + morselCount - 1) + ".");
    for (std::size_t i = 0; i < bytes; ++i) out.push_back(static_cast<char>((packed >> (24 - 8 * i)) & 0xFF));
    return {};
}

bool isUnicodeSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The code point starting at `i` and its length; an invalid lead byte counts as one
// non-space unit.
std::pair<char32_t, std::size_t> codePointAt(std::string_view s, std::size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) return {0xFFFD, 1};
    char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t k = 1; k < len; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return {c, len};
}

}  // namespace

fw::Result<std::string> decode_base64(std::string_view in) {
    const std::size_t rem = in.size() % 4;
    if (rem == 1) {
        // A stray last byte (a line feed, say) is reported as a symbol, not as a length.
        const auto last = static_cast<unsigned char>(in.back());
        if (last != kPad && kTable[last] == kInvalid) return invalidSymbol(in.size() - 1, last);
    }
    // Whole quads before the last one, which may carry padding.
    std::size_t body = in.size() - rem;
    body = rem == 0 ? (body >= 4 ? body - 4 : 0) : body;

    std::string out;
    out.reserve(in.size() / 4 * 3 + 3);
    for (std::size_t q = 0; q < body; q += 4) {
        std::uint32_t packed = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const auto b = static_cast<unsigned char>(in[q + k]);
            const std::uint8_t morsel = kTable[b];
            if (morsel == kInvalid) return invalidSymbol(q + k, b);
            packed = (packed << 6) | morsel;
        }
        out.push_back(static_cast<char>(packed >> 16));
        out.push_back(static_cast<char>((packed >> 8) & 0xFF));
        out.push_back(static_cast<char>(packed & 0xFF));
    }
    if (auto r = decodeSuffix(in, body, out); !r) return fw::error(r.error());
    return out;
}

fw::Result<std::string> require_utf8(std::string bytes) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    auto invalid = [](std::size_t length, std::size_t at) {
        return fw::error("invalid utf-8 sequence of " + std::to_string(length) + " bytes from index " + std::to_string(at));
    };
    auto incomplete = [](std::size_t at) { return fw::error("incomplete utf-8 byte sequence from index " + std::to_string(at)); };
    auto continuation = [](unsigned char b) { return (b & 0xC0) == 0x80; };
    while (i < n) {
        const unsigned char first = s[i];
        if (first < 0x80) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        const std::size_t width = (first >= 0xC2 && first <= 0xDF) ? 2 : (first >= 0xE0 && first <= 0xEF) ? 3
                                  : (first >= 0xF0 && first <= 0xF4) ? 4 : 0;
        if (width == 0) return invalid(1, start);
        if (i + 1 >= n) return incomplete(start);
        const unsigned char second = s[i + 1];
        bool secondOk = false;
        if (width == 2) secondOk = continuation(second);
        else if (width == 3)
            secondOk = (first == 0xE0) ? (second >= 0xA0 && second <= 0xBF)
                       : (first == 0xED) ? (second >= 0x80 && second <= 0x9F) : continuation(second);
        else
            secondOk = (first == 0xF0) ? (second >= 0x90 && second <= 0xBF)
                       : (first == 0xF4) ? (second >= 0x80 && second <= 0x8F) : continuation(second);
        if (!secondOk) return invalid(1, start);
        for (std::size_t k = 2; k < width; ++k) {
            if (i + k >= n) return incomplete(start);
            if (!continuation(s[i + k])) return invalid(k, start);
        }
        i += width;
    }
    return bytes;
}

std::string_view trim_unicode_space(std::string_view text) {
    std::size_t begin = text.size(), end = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto [c, len] = codePointAt(text, i);
        if (!isUnicodeSpace(c)) {
            if (begin == text.size()) begin = i;
            end = i + len;
        }
        i += len;
    }
    if (begin == text.size()) return {};
    return text.substr(begin, end - begin);
}

}  // namespace detail

fw::Result<std::string> decode_base64_text(std::string_view text) {
    auto bytes = detail::decode_base64(detail::trim_unicode_space(text));
    if (!bytes) return fw::error(bytes.error());
    return detail::require_utf8(std::move(bytes.value()));
}

}  // namespace update
