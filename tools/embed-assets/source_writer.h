#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace embed {

// One file of the table: its key under the origin, its compressed bytes, its content type.
struct CompressedFile {
    std::string path;
    std::string brotli;
    std::string_view mimeType;
};

// A C++ source defining `fw::AssetTable <function>()` over the files, in the given order.
void writeAssetTable(std::ostream& out, const std::vector<CompressedFile>& files, std::string_view header,
                     std::string_view function);

// A C++ source defining `std::span<const unsigned char> <function>()` over the bytes.
void writeBlob(std::ostream& out, std::string_view bytes, std::string_view header, std::string_view function);

// A C++ string literal holding the text exactly (escaped, no trigraphs or digraphs).
std::string stringLiteral(std::string_view text);

}  // namespace embed
