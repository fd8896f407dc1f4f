#include "host/pending_files.h"

#include <gtest/gtest.h>

#include "fake_backend.h"
#include "temp_folder.h"

using testing_support::CurrentFolder;
using testing_support::FakeBackend;
using testing_support::makeApp;
using testing_support::TempFolder;

namespace {

using Texts = std::vector<std::string>;

enum class Main { Missing, Visible, Hidden, Minimized };

struct Case {
    const char* name;
    Main main;
    bool withFiles;
    bool requestsFail;
    Texts expectedRequests;
};

class SecondInstanceCallback : public ::testing::TestWithParam<Case> {};

TEST_P(SecondInstanceCallback, queuesFilesThenUnminimizesAndFocusesMainWithoutShowingIt) {
    const Case& c = GetParam();
    TempFolder folder;
    const std::string file = folder.write("song.srt").string();

    auto backend = std::make_shared<FakeBackend>();
    auto pending = std::make_shared<host::PendingFiles>();
    backend->failRequests = c.requestsFail;
    if (c.main != Main::Missing)
        backend->windows["main"] = FakeBackend::Window{c.main != Main::Hidden, c.main == Main::Minimized};
    backend->windows["projection"] = {};

    const Texts args = c.withFiles ? Texts{"/opt/prog", "--flag", file, "/no/such.txt", file} : Texts{"/opt/prog"};
    host::second_instance_callback(makeApp(backend, pending), args, "/somewhere/else");

    EXPECT_EQ(backend->requests, c.expectedRequests);
    EXPECT_EQ(pending->take(), (c.withFiles ? Texts{file, file} : Texts{}));
    if (c.main != Main::Missing && !c.requestsFail) {
        EXPECT_EQ(backend->windows["main"].visible, c.main != Main::Hidden) << "a hidden main must stay hidden";
        EXPECT_FALSE(backend->windows["main"].minimized);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SecondInstanceCallback,
    ::testing::Values(
        Case{"noArgumentsVisibleMain", Main::Visible, false, false, {"unminimize main", "setFocus main"}},
        Case{"filesVisibleMain", Main::Visible, true, false,
             {"emit open-files null", "unminimize main", "setFocus main"}},
        Case{"minimizedMainRestored", Main::Minimized, true, false,
             {"emit open-files null", "unminimize main", "setFocus main"}},
        Case{"hiddenMainFocusedNotShown", Main::Hidden, false, false, {"unminimize main", "setFocus main"}},
        Case{"noMainWindow", Main::Missing, true, false, {"emit open-files null"}},
        Case{"failuresIgnored", Main::Minimized, true, true,
             {"emit open-files null", "unminimize main", "setFocus main"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SecondInstanceCallbackFolders, relativePathCountsFromThisProgramsFolderNotTheLaunchs) {
    TempFolder ours, theirs;
    ours.write("here.txt");
    theirs.write("there.txt");
    const CurrentFolder here(ours.path());

    auto backend = std::make_shared<FakeBackend>();
    auto pending = std::make_shared<host::PendingFiles>();
    host::second_instance_callback(makeApp(backend, pending), {"prog", "there.txt", "here.txt"},
                                   theirs.path().string());
    EXPECT_EQ(pending->take(), Texts{"here.txt"});
}

TEST(SecondInstanceCallbackFolders, twoLaunchesBeforeATakeGiveOneEventEachAndAllPathsInOrder) {
    TempFolder folder;
    const std::string one = folder.write("1.srt").string(), two = folder.write("2.srt").string(),
                      three = folder.write("3.srt").string();
    auto backend = std::make_shared<FakeBackend>();
    auto pending = std::make_shared<host::PendingFiles>();
    const auto app = makeApp(backend, pending);

    host::second_instance_callback(app, {"prog", two, one}, "/");
    host::second_instance_callback(app, {"prog", three}, "/");

    EXPECT_EQ(std::count(backend->requests.begin(), backend->requests.end(), "emit open-files null"), 2);
    EXPECT_EQ(host::take_pending_files(*pending), (Texts{two, one, three}));
    EXPECT_TRUE(host::take_pending_files(*pending).empty());
}

}  // namespace
