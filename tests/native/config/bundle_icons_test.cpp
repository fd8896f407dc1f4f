#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "config/app_config.h"
#include "test_files.h"

namespace {

std::string iconFile(const std::string& relative) {
    return config_test::readBytes(std::string(VADREL_TEST_SOURCE_DIR) + "/" + relative);
}

std::uint32_t be32(const std::string& b, std::size_t at) {
    return std::uint32_t(static_cast<unsigned char>(b[at])) << 24 | std::uint32_t(static_cast<unsigned char>(b[at + 1])) << 16 |
           std::uint32_t(static_cast<unsigned char>(b[at + 2])) << 8 | std::uint32_t(static_cast<unsigned char>(b[at + 3]));
}

std::uint32_t le16(const std::string& b, std::size_t at) {
    return std::uint32_t(static_cast<unsigned char>(b[at])) | std::uint32_t(static_cast<unsigned char>(b[at + 1])) << 8;
}

// Width and height of a PNG image, and whether it has an alpha channel (RGBA, 8 bits).
struct PngHeader {
    std::uint32_t width = 0, height = 0;
    bool rgba8 = false;
};

PngHeader pngHeader(const std::string& png) {
    if (png.size() < 26 || png.substr(0, 8) != "\x89PNG\r\n\x1a\n" || png.substr(12, 4) != "IHDR") return {};
    return {be32(png, 16), be32(png, 20), png[24] == 8 && png[25] == 6};
}

struct PngCase {
    std::string file;
    std::uint32_t size;
};

class BundlePng : public testing::TestWithParam<PngCase> {};

TEST_P(BundlePng, isASquareImageOfItsSize) {
    const PngHeader header = pngHeader(iconFile(GetParam().file));
    EXPECT_EQ(header.width, GetParam().size) << GetParam().file;
    EXPECT_EQ(header.height, GetParam().size) << GetParam().file;
    EXPECT_TRUE(header.rgba8) << GetParam().file;
}

INSTANTIATE_TEST_SUITE_P(Files, BundlePng,
                         testing::Values(PngCase{"icons-pralvedor/32x32.png", 32},
                                         PngCase{"icons-pralvedor/128x128.png", 128},
                                         PngCase{"icons-pralvedor/128x128@2x.png", 256}));

TEST(BundleIcons, everyListedIconFileExists) {
    for (const std::string& icon : app_config().bundle.icons) EXPECT_FALSE(iconFile(icon).empty()) << icon;
}

TEST(WindowsIcon, holdsSixImagesOf32BitsFrom16To256Pixels) {
    const std::string ico = iconFile("icons-pralvedor/icon.ico");
    ASSERT_GE(ico.size(), 6u);
    EXPECT_EQ(le16(ico, 0), 0u);
    EXPECT_EQ(le16(ico, 2), 1u) << "an icon, not a cursor";
    ASSERT_EQ(le16(ico, 4), 6u);
    ASSERT_GE(ico.size(), 6u + 6 * 16);
    std::vector<std::uint32_t> sizes;
    for (std::size_t i = 0; i < 6; ++i) {
        const std::size_t at = 6 + i * 16;
        const std::uint32_t width = static_cast<unsigned char>(ico[at]);
        sizes.push_back(width == 0 ? 256 : width);  // 0 stands for 256
        EXPECT_EQ(le16(ico, at + 6), 32u) << "bits per pixel of image " << i;
    }
    EXPECT_EQ(sizes, (std::vector<std::uint32_t>{16, 24, 32, 48, 64, 256}));
}

TEST(AppleIcon, isAWellFormedIconFamily) {
    const std::string icns = iconFile("icons-pralvedor/icon.icns");
    ASSERT_GE(icns.size(), 8u);
    EXPECT_EQ(icns.substr(0, 4), "icns");
    EXPECT_EQ(be32(icns, 4), icns.size());
    std::size_t at = 8, images = 0;
    while (at + 8 <= icns.size()) {
        const std::uint32_t length = be32(icns, at + 4);  // after the four-letter type
        ASSERT_GE(length, 8u);
        ASSERT_LE(at + length, icns.size());
        EXPECT_GT(pngHeader(icns.substr(at + 8, length - 8)).width, 0u) << icns.substr(at, 4);
        at += length;
        ++images;
    }
    EXPECT_EQ(at, icns.size());
    EXPECT_GE(images, 1u);
}

}  // namespace
