#include "framework/assets.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

std::string brotli(const std::string& bytes) {
    std::string out(BrotliEncoderMaxCompressedSize(bytes.size()), '\0');
    std::size_t size = out.size();
    const bool ok = BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                                          reinterpret_cast<const std::uint8_t*>(bytes.data()), &size,
                                          reinterpret_cast<std::uint8_t*>(out.data()));
    EXPECT_TRUE(ok);
    out.resize(size);
    return out;
}

fw::AssetEntry entryOf(std::string_view path, const std::string& stream) {
    return {path, reinterpret_cast<const unsigned char*>(stream.data()), stream.size(), fw::mimeTypeFor(path)};
}

// Incompressible bytes, larger than one output chunk of the decoder.
std::string noise(std::size_t size) {
    std::mt19937 gen(42);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(gen());
    return bytes;
}

TEST(AssetTable, findsEntriesByTheirExactPath) {
    const std::string page = brotli("<p>x</p>"), style = brotli("p{}");
    const std::vector<fw::AssetEntry> entries = {entryOf("/index.html", page), entryOf("/assets/a-12345678.css", style)};
    const fw::AssetTable table(entries);

    ASSERT_NE(table.find("/index.html"), nullptr);
    EXPECT_EQ(table.find("/index.html")->path, "/index.html");
    ASSERT_NE(table.find("/assets/a-12345678.css"), nullptr);
    EXPECT_EQ(table.find("/assets/a-12345678.css")->mimeType, "text/css");
    for (const char* missing : {"index.html", "/INDEX.HTML", "/index.htm", "/index.html/", "/assets/", "", "/"})
        EXPECT_EQ(table.find(missing), nullptr) << missing;
}

TEST(AssetTable, emptyTableFindsNothing) { EXPECT_EQ(fw::AssetTable().find("/index.html"), nullptr); }

class Decompress : public testing::TestWithParam<std::string> {};

TEST_P(Decompress, givesBackTheStoredBytes) {
    const std::string& bytes = GetParam();
    const std::string stream = brotli(bytes);
    EXPECT_EQ(fw::AssetTable::decompress(entryOf("/f.bin", stream)), bytes);
}

INSTANTIATE_TEST_SUITE_P(Sizes, Decompress,
                         testing::Values(std::string(), std::string("<!doctype html>\n"),
                                         std::string(200'000, 'a'), noise(300'000),
                                         std::string("nul\0inside", 10)));

TEST(Decompress, refusesDamagedStreams) {
    const std::string bytes = noise(100'000);
    const std::string stream = brotli(bytes);

    const std::string cut = stream.substr(0, stream.size() / 2);
    EXPECT_EQ(fw::AssetTable::decompress(entryOf("/f.bin", cut)), std::nullopt) << "cut short";

    const std::string trailing = stream + "extra";
    EXPECT_EQ(fw::AssetTable::decompress(entryOf("/f.bin", trailing)), std::nullopt) << "bytes after the end";

    const std::string garbage = noise(64);
    EXPECT_EQ(fw::AssetTable::decompress(entryOf("/f.bin", garbage)), std::nullopt) << "not brotli";

    const std::string empty;
    EXPECT_EQ(fw::AssetTable::decompress(entryOf("/f.bin", empty)), std::nullopt) << "no stream";
}

struct MimeCase {
    std::string path;
    std::string type;
};

class MimeTypeFor : public testing::TestWithParam<MimeCase> {};

TEST_P(MimeTypeFor, namesTheContentTypeByExtension) {
    EXPECT_EQ(fw::mimeTypeFor(GetParam().path), GetParam().type) << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MimeTypeFor,
    testing::Values(MimeCase{"/index.html", "text/html"}, MimeCase{"/assets/main-CrLGsTbN.css", "text/css"},
                    MimeCase{"/assets/main-Cj_NUjv5.js", "text/javascript"}, MimeCase{"/m.mjs", "text/javascript"},
                    MimeCase{"/assets/source-sans-3-latin-wght-normal-Bo_j9asI.woff2", "font/woff2"},
                    MimeCase{"/mark.svg", "image/svg+xml"}, MimeCase{"/data.json", "application/json"},
                    MimeCase{"/icon.png", "image/png"}, MimeCase{"/ICON.PNG", "image/png"},
                    MimeCase{"/Index.HTML", "text/html"}, MimeCase{"/noextension", "application/octet-stream"},
                    MimeCase{"/dir.v1/file", "application/octet-stream"},
                    MimeCase{"/archive.tar.gz", "application/octet-stream"},
                    MimeCase{"/trailing.", "application/octet-stream"}));

}  // namespace
