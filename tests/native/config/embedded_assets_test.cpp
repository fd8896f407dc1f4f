#include "config/embedded_assets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "test_files.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDist = VADREL_TEST_DIST_DIR;

TEST(EmbeddedAssets, holdEveryBuiltFileWithItsExactBytes) {
    const fw::AssetTable table = embedded_assets();
    std::size_t files = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kDist)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        const std::string key = "/" + entry.path().lexically_relative(kDist).generic_string();
        const fw::AssetEntry* asset = table.find(key);
        ASSERT_NE(asset, nullptr) << key << " is missing; was the table built from another page build?";
        EXPECT_EQ(fw::AssetTable::decompress(*asset), config_test::readBytes(entry.path())) << key;
        EXPECT_EQ(asset->mimeType, fw::mimeTypeFor(key)) << key;
    }
    EXPECT_EQ(table.entries().size(), files) << "the table holds files that the page build no longer has";
}

TEST(EmbeddedAssets, keysAreUniqueAbsolutePaths) {
    std::set<std::string_view> keys;
    for (const fw::AssetEntry& entry : embedded_assets().entries()) {
        EXPECT_TRUE(entry.path.starts_with("/")) << entry.path;
        EXPECT_TRUE(keys.insert(entry.path).second) << entry.path;
    }
}

TEST(EmbeddedAssets, servesBothPagesAsHtml) {
    for (const char* page : {"/index.html", "/projection.html"}) {
        const fw::AssetEntry* entry = embedded_assets().find(page);
        ASSERT_NE(entry, nullptr) << page;
        EXPECT_EQ(entry->mimeType, "text/html");
    }
}

TEST(EmbeddedAssets, unknownPathsAreNotFound) {
    for (const char* path : {"/missing.html", "index.html", "/INDEX.HTML", "/assets", "/"})
        EXPECT_EQ(embedded_assets().find(path), nullptr) << path;
}

}  // namespace
