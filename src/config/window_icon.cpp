#include "window_icon.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace config {

namespace {

constexpr std::array<unsigned char, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::array<unsigned char, 8> kHeaderChunk = {0, 0, 0, 13, 'I', 'H', 'D', 'R'};
constexpr std::size_t kWidthAt = 16, kHeightAt = 20, kMinimumSize = 24;

std::uint32_t bigEndian32(std::span<const unsigned char> bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
           std::uint32_t{bytes[at + 3]};
}

}  // namespace

std::optional<std::string> loadDefaultWindowIcon(std::span<const unsigned char> png) {
    if (png.size() < kMinimumSize || !std::equal(kSignature.begin(), kSignature.end(), png.begin()) ||
        !std::equal(kHeaderChunk.begin(), kHeaderChunk.end(), png.begin() + kSignature.size()))
        return std::nullopt;
    if (bigEndian32(png, kWidthAt) == 0 || bigEndian32(png, kHeightAt) == 0) return std::nullopt;
    return std::string(png.begin(), png.end());
}

}  // namespace config
