#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace fw {

// One embedded page file: its absolute path under the origin, its bytes as one Brotli
// stream, and its content type.
struct AssetEntry {
    std::string_view path;
    const unsigned char* data;
    std::size_t size;
    std::string_view mimeType;
};

class AssetTable {
public:
    constexpr AssetTable() = default;
    constexpr explicit AssetTable(std::span<const AssetEntry> entries) : m_entries(entries) {}

    const AssetEntry* find(std::string_view path) const;
    std::span<const AssetEntry> entries() const { return m_entries; }

    // The whole file, decompressed; std::nullopt when the stream is damaged.
    static std::optional<std::string> decompress(const AssetEntry& entry);

private:
    std::span<const AssetEntry> m_entries;
};

// Content type for a file name, by its extension ("font/woff2" for fonts).
std::string_view mimeTypeFor(std::string_view path);

}  // namespace fw
