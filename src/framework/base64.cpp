#include "base64.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace fw {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kInvalid = 0xFF;
constexpr unsigned char kPad = '=';

constexpr std::array<std::uint8_t, 256> decodeTable() {
    std::array<std::uint8_t, 256> table{};
    for (auto& v : table) v = kInvalid;
    for (std::size_t i = 0; i < kAlphabet.size(); ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
    return table;
}

constexpr auto kTable = decodeTable();

Error invalidSymbol(std::size_t offset, unsigned char byte) {
    return error("Invalid symbol " + std::to_string(byte) + ", offset " + std::to_string(offset) + ".");
}

// The last quad (or the two or three symbols after the last whole quad): padding rules,
// length and the spare bits of the last symbol.
Result<void> decodeSuffix(std::string_view in, std::size_t start, std::string& out) {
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
    if (!in.empty() && morselCount < 2) return error("Invalid input length: " + std::to_string(start + morselCount));
    if ((padCount + morselCount) % 4 != 0) return error("Invalid padding");
    if (morselCount == 0) return {};

    const std::size_t bytes = morselCount * 6 / 8;
    const std::uint32_t packed = (std::uint32_t{morsels[0]} << 26) | (std::uint32_t{morsels[1]} << 20) |
                                 (std::uint32_t{morsels[2]} << 14) | (std::uint32_t{morsels[3]} << 8);
    const std::uint32_t spare = ~std::uint32_t{0} >> (bytes * 8);
    if ((packed & spare) != 0)
        return error("Invalid last symbol " + std::to_string(lastSymbol) + ", offset " +
                         std::to_string(start + morselCount - 1) + ".");
    for (std::size_t i = 0; i < bytes; ++i) out.push_back(static_cast<char>((packed >> (24 - 8 * i)) & 0xFF));
    return {};
}

}  // namespace

std::string base64Encode(std::string_view bytes) {
    std::string out((bytes.size() + 2) / 3 * 4, '=');
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t whole = bytes.size() / 3 * 3;
    char* o = out.data();
    for (std::size_t i = 0; i < whole; i += 3, o += 4) {
        const std::uint32_t group = std::uint32_t{in[i]} << 16 | std::uint32_t{in[i + 1]} << 8 | in[i + 2];
        o[0] = kAlphabet[group >> 18];
        o[1] = kAlphabet[group >> 12 & 0x3f];
        o[2] = kAlphabet[group >> 6 & 0x3f];
        o[3] = kAlphabet[group & 0x3f];
    }
    if (const std::size_t rest = bytes.size() - whole; rest > 0) {
        const std::uint32_t group = std::uint32_t{in[whole]} << 16 | (rest == 2 ? std::uint32_t{in[whole + 1]} << 8 : 0u);
        o[0] = kAlphabet[group >> 18];
        o[1] = kAlphabet[group >> 12 & 0x3f];
        if (rest == 2) o[2] = kAlphabet[group >> 6 & 0x3f];
    }
    return out;
}

Result<std::string> base64Decode(std::string_view in) {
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
    if (auto r = decodeSuffix(in, body, out); !r) return error(r.error());
    return out;
}

}  // namespace fw
