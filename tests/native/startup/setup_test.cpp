#include <gtest/gtest.h>

#include "config/app_config.h"
#include "host/edition.h"
#include "host/fake_backend.h"
#include "host/setup.h"

namespace {

using testing_support::FakeBackend;
using testing_support::makeApp;

TEST(Setup, buildsMainHiddenFromItsEntryWithTheEditionScript) {
    auto backend = std::make_shared<FakeBackend>();
    const fw::AppConfig config = app_config();
    ASSERT_TRUE(host::setup_app(makeApp(backend), config).ok());
    ASSERT_EQ(backend->created.size(), 1u);
    const fw::WindowSpec& spec = backend->created[0];
    EXPECT_EQ(spec.config.label, "main");
    EXPECT_EQ(spec.config.title, "Vadrel Pralvedor");
    EXPECT_FALSE(spec.config.visible);
    EXPECT_EQ(spec.mainFrameScripts, std::vector<std::string>{"window.__PRALVEDOR = true;"});
    EXPECT_FALSE(spec.dataDirectory.has_value());  // the test binary is no portable copy
}

TEST(Setup, anotherEditionGetsNoEditionScript) {
    auto backend = std::make_shared<FakeBackend>();
    fw::AppConfig config = app_config();
    config.identifier = "pt.vadrel.pralvedor.other";
    ASSERT_TRUE(host::setup_app(makeApp(backend), config).ok());
    ASSERT_EQ(backend->created.size(), 1u);
    EXPECT_TRUE(backend->created[0].mainFrameScripts.empty());
}

TEST(Setup, failsWithoutAWindowLabelledMain) {
    auto backend = std::make_shared<FakeBackend>();
    fw::AppConfig config = app_config();
    config.windows[0].label = "Main";  // labels compare exactly
    auto result = host::setup_app(makeApp(backend), config);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "falta a janela main em " + config.sourceFileName);
    EXPECT_TRUE(backend->created.empty());
}

TEST(Setup, aFailingWindowBuildFailsSetupWithItsText) {
    auto backend = std::make_shared<FakeBackend>();
    backend->failRequests = true;
    auto result = host::setup_app(makeApp(backend), app_config());
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "refused");
}

TEST(Setup, theLeftoverExecutableHasTheExtensionOld) {
    EXPECT_EQ(host::leftover_executable_path("/opt/v/vadrel-pralvedor"), "/opt/v/vadrel-pralvedor.old");
    EXPECT_EQ(host::leftover_executable_path("/opt/v/vadrel-pralvedor.exe"), "/opt/v/vadrel-pralvedor.old");
}

TEST(Setup, theEditionIsRecognisedByTheExactIdentifier) {
    EXPECT_TRUE(host::is_this_edition("pt.vadrel.pralvedor"));
    for (const char* other : {"pt.vadrel.pralvedor ", "PT.vadrel.pralvedor", "pt.vadrel.pralvedo", "pt.vadrel.pralvedor.x", ""})
        EXPECT_FALSE(host::is_this_edition(other)) << other;
}

TEST(Setup, theDelayedCheckShowsAHiddenMainAndLeavesAVisibleOneAlone) {
    auto backend = std::make_shared<FakeBackend>();
    backend->windows["main"].visible = false;
    host::delayed_main_window_check(makeApp(backend));
    EXPECT_TRUE(backend->windows["main"].visible);
    EXPECT_EQ(backend->requests, (std::vector<std::string>{"isVisible main", "show main"}));

    backend->requests.clear();
    host::delayed_main_window_check(makeApp(backend));
    EXPECT_EQ(backend->requests, std::vector<std::string>{"isVisible main"});
}

}  // namespace
