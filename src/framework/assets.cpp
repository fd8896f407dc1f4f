#include "assets.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <memory>
#include <utility>

namespace fw {

namespace detail {

namespace {

struct DecoderDeleter {
    void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

constexpr std::array<std::pair<std::string_view, std::string_view>, 18> kMimeTypes{{
    {"html", "text/html"},
    {"htm", "text/html"},
    {"css", "text/css"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"json", "application/json"},
    {"map", "application/json"},
    {"svg", "image/svg+xml"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"ico", "image/x-icon"},
    {"woff2", "font/woff2"},
    {"woff", "font/woff"},
    {"txt", "text/plain"},
    {"wasm", "application/wasm"},
}};

constexpr std::string_view kDefaultMimeType = "application/octet-stream";

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

}  // namespace detail

const AssetEntry* AssetTable::find(std::string_view path) const {
    const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                 [path](const AssetEntry& entry) { return entry.path == path; });
    return it == m_entries.end() ? nullptr : &*it;
}

std::optional<std::string> AssetTable::decompress(const AssetEntry& entry) {
    const std::unique_ptr<BrotliDecoderState, detail::DecoderDeleter> decoder(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
    if (!decoder) return std::nullopt;

    std::string out;
    std::array<std::uint8_t, 64 * 1024> chunk{};
    const std::uint8_t* next_in = entry.data;
    std::size_t available_in = entry.size;
    for (;;) {
        std::uint8_t* next_out = chunk.data();
        std::size_t available_out = chunk.size();
        const BrotliDecoderResult result = BrotliDecoderDecompressStream(
            decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
        out.append(reinterpret_cast<const char*>(chunk.data()), chunk.size() - available_out);
        switch (result) {
            case BROTLI_DECODER_RESULT_SUCCESS:
                // Bytes after the end of the stream mean the entry is not what was stored.
                if (available_in != 0) return std::nullopt;
                return out;
            case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
                continue;
            case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:  // the stream is cut short
            case BROTLI_DECODER_RESULT_ERROR:
                return std::nullopt;
        }
    }
}

std::string_view mimeTypeFor(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return detail::kDefaultMimeType;
    const std::string_view extension = name.substr(dot + 1);
    for (const auto& [ext, type] : detail::kMimeTypes)
        if (detail::equalsIgnoringCase(ext, extension)) return type;
    return detail::kDefaultMimeType;
}

}  // namespace fw
