#include "config/app_context.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "config/embedded_assets.h"
#include "config/window_icon.h"
#include "test_files.h"

namespace {

const std::string kWindowIconFile = std::string(VADREL_TEST_SOURCE_DIR) + "/icons-pralvedor/128x128@2x.png";

void expectWholeContext(const fw::AppContext& context, const fw::AssetTable& assets) {
    EXPECT_EQ(context.config.identifier, "pt.vadrel.pralvedor");
    ASSERT_EQ(context.config.windows.size(), 1u);
    EXPECT_EQ(context.assets.entries().data(), assets.entries().data()) << "the given table is the page source";
    EXPECT_EQ(context.assets.entries().size(), assets.entries().size());
    EXPECT_EQ(context.defaultWindowIcon, config_test::readBytes(kWindowIconFile));
    EXPECT_EQ(context.package.version(), "1.2.0");
    EXPECT_EQ(context.acl.set().grants.size(), 122u);
    EXPECT_EQ(context.acl.checkCommand("plugin:window|show", "main", true), std::nullopt);
    EXPECT_NE(context.acl.checkCommand("plugin:window|show", "projection", true), std::nullopt);
}

TEST(BuildAppContext, assemblesEveryPart) {
    const fw::AssetTable assets = embedded_assets();
    expectWholeContext(build_app_context(assets), assets);
}

TEST(BuildAppContext, takesTheTableItIsGiven) {
    const fw::AssetTable empty;
    const fw::AppContext context = build_app_context(empty);
    EXPECT_TRUE(context.assets.entries().empty());
    EXPECT_EQ(context.assets.find("/index.html"), nullptr);
}

TEST(AppContextThreadBody, buildsTheContextOnAnotherThread) {
    const fw::AssetTable assets = embedded_assets();
    std::future<fw::AppContext> built = std::async(std::launch::async, app_context_thread_body, assets);
    expectWholeContext(built.get(), assets);
}

std::vector<unsigned char> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

TEST(DefaultWindowIcon, isThePngImageWhenItLoads) {
    const std::string png = config_test::readBytes(kWindowIconFile);
    EXPECT_EQ(config::loadDefaultWindowIcon(bytesOf(png)), png);
}

TEST(DefaultWindowIcon, isAbsentWhenTheImageCannotBeLoaded) {
    const std::string png = config_test::readBytes(kWindowIconFile);
    std::string zeroWidth = png;
    zeroWidth.replace(16, 4, std::string(4, '\0'));
    std::string notPng = png;
    notPng[1] = 'J';

    const std::vector<std::pair<const char*, std::string>> broken = {
        {"no image", ""},
        {"cut inside the header", png.substr(0, 20)},
        {"another format", notPng},
        {"zero width", zeroWidth},
    };
    for (const auto& [what, bytes] : broken) EXPECT_EQ(config::loadDefaultWindowIcon(bytesOf(bytes)), std::nullopt) << what;
}

}  // namespace
