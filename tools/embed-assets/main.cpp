// embed-assets table <folder> <output.cpp> <header> <function>
//   every file below <folder>, Brotli-compressed (quality 11), as an asset table keyed by
//   its path under the folder with a leading "/"
// embed-assets blob <file> <output.cpp> <header> <function>
//   the file's bytes unchanged
// The output is written beside its final name and renamed, so a failed run leaves no
// half-written source that the build would take as current.
#include <brotli/encode.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "framework/assets.h"
#include "source_writer.h"

namespace fs = std::filesystem;

namespace {

std::optional<std::string> readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(bytes).str();
}

BrotliEncoderMode modeFor(std::string_view mimeType) {
    if (mimeType.starts_with("font/")) return BROTLI_MODE_FONT;
    if (mimeType.starts_with("text/") || mimeType == "application/json" || mimeType == "image/svg+xml")
        return BROTLI_MODE_TEXT;
    return BROTLI_MODE_GENERIC;
}

std::optional<std::string> compress(std::string_view bytes, BrotliEncoderMode mode) {
    std::string out(BrotliEncoderMaxCompressedSize(bytes.size()), '\0');
    std::size_t size = out.size();
    if (out.empty() ||
        !BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, mode, bytes.size(),
                               reinterpret_cast<const std::uint8_t*>(bytes.data()), &size,
                               reinterpret_cast<std::uint8_t*>(out.data())))
        return std::nullopt;
    out.resize(size);
    return out;
}

bool fail(const std::string& message) {
    std::cerr << "embed-assets: " << message << '\n';
    return false;
}

bool collectTable(const fs::path& folder, std::vector<embed::CompressedFile>& files) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return fail(folder.string() + " is not a folder; build the pages first (npx vite build)");

    std::vector<fs::path> found;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) found.push_back(it->path());
    if (ec) return fail("cannot list " + folder.string() + ": " + ec.message());
    if (found.empty()) return fail(folder.string() + " holds no files; build the pages first (npx vite build)");

    for (const fs::path& file : found) {
        const std::string key = "/" + file.lexically_relative(folder).generic_string();
        const std::optional<std::string> bytes = readFile(file);
        if (!bytes) return fail("cannot read " + file.string());
        const std::string_view mimeType = fw::mimeTypeFor(key);
        std::optional<std::string> brotli = compress(*bytes, modeFor(mimeType));
        if (!brotli) return fail("cannot compress " + file.string());
        files.push_back({key, std::move(*brotli), mimeType});
    }
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    return true;
}

bool writeAtomically(const fs::path& output, const std::string& source) {
    const fs::path temporary = output.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << source;
        out.close();
        if (!out) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return fail("cannot write " + temporary.string());
        }
    }
    std::error_code ec;
    fs::rename(temporary, output, ec);
    if (ec) return fail("cannot rename " + temporary.string() + ": " + ec.message());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6 || (std::string_view(argv[1]) != "table" && std::string_view(argv[1]) != "blob")) {
        std::cerr << "usage: embed-assets table|blob <input> <output.cpp> <header> <function>\n";
        return 2;
    }
    const std::string_view mode = argv[1];
    const fs::path input = argv[2];
    const fs::path output = argv[3];
    const std::string_view header = argv[4];
    const std::string_view function = argv[5];

    std::ostringstream source;
    if (mode == "table") {
        std::vector<embed::CompressedFile> files;
        if (!collectTable(input, files)) return 1;
        embed::writeAssetTable(source, files, header, function);
    } else {
        const std::optional<std::string> bytes = readFile(input);
        if (!bytes) {
            fail("cannot read " + input.string());
            return 1;
        }
        embed::writeBlob(source, *bytes, header, function);
    }
    return writeAtomically(output, source.str()) ? 0 : 1;
}
