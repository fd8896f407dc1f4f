#include <gtest/gtest.h>

#include "config/app_config.h"
#include "host/edition.h"
#include "host/fake_backend.h"
#include "host/pending_files.h"
#include "host/setup.h"
#include "host/temp_folder.h"

namespace {

using testing_support::FakeBackend;
using testing_support::makeApp;
using testing_support::TempFolder;

TEST(Setup, buildsMainHiddenFromItsEntryWithTheEditionScript) {
    auto backend = std::make_shared<FakeBackend>();
    const fw::AppConfig config = app_config();
    ASSERT_TRUE(host::setup_app(makeApp(backend), config, {}).ok());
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
    ASSERT_TRUE(host::setup_app(makeApp(backend), config, {}).ok());
    ASSERT_EQ(backend->created.size(), 1u);
    EXPECT_TRUE(backend->created[0].mainFrameScripts.empty());
}

// Another edition queues the files named on its own command line, without telling the
// page; this edition leaves them alone.
TEST(Setup, queuesTheStartUpFilesOnlyInAnotherEditionAndSendsNoEvent) {
    TempFolder folder;
    const std::string file = folder.write("sala.json").string();
    const std::string other = folder.write("outra.json").string();
    const std::vector<std::string> args = {"/opt/v/vadrel", file, "--debug", (folder.path() / "falta.json").string(),
                                           folder.path().string(), other, file};

    for (const bool thisEdition : {false, true}) {
        auto backend = std::make_shared<FakeBackend>();
        auto pending = std::make_shared<host::PendingFiles>();
        fw::AppConfig config = app_config();
        if (!thisEdition) config.identifier = "pt.vadrel.outra";
        ASSERT_TRUE(host::setup_app(makeApp(backend, pending), config, args).ok());
        const std::vector<std::string> expected =
            thisEdition ? std::vector<std::string>{} : std::vector<std::string>{file, other, file};
        EXPECT_EQ(pending->take(), expected) << (thisEdition ? "this edition" : "another edition");
        for (const std::string& request : backend->requests) EXPECT_FALSE(request.starts_with("emit")) << request;
    }
}

TEST(Setup, failsWithoutAWindowLabelledMain) {
    auto backend = std::make_shared<FakeBackend>();
    fw::AppConfig config = app_config();
    config.windows[0].label = "Main";  // labels compare exactly
    auto result = host::setup_app(makeApp(backend), config, {});
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "falta a janela main em " + config.sourceFileName);
    EXPECT_TRUE(backend->created.empty());
}

TEST(Setup, aFailingWindowBuildFailsSetupWithItsText) {
    auto backend = std::make_shared<FakeBackend>();
    backend->failRequests = true;
    auto result = host::setup_app(makeApp(backend), app_config(), {});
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
