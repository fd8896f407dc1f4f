#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "host/temp_folder.h"
#include "swap_files.h"
#include "test_keys.h"

namespace {

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::SwapFiles;
using testing_support::TempFolder;

TEST(SiblingPathTest, addsTheExtensionToTheWholeFileName) {
    const std::pair<const char*, const char*> rows[] = {
        {"/opt/app/vadrel-pralvedor", "/opt/app/vadrel-pralvedor.new"},
        {"/opt/app/vadrel-pralvedor-1.2.0", "/opt/app/vadrel-pralvedor-1.2.0.new"},
        {"/opt/app/vadrel-pralvedor.new", "/opt/app/vadrel-pralvedor.new.new"},
        {"/opt/app.d/vadrel", "/opt/app.d/vadrel.new"},
        {"/opt/app/.vadrel", "/opt/app/.vadrel.new"},
    };
    for (const auto& [exe, expected] : rows) EXPECT_EQ(update::sibling_with_extension(exe, "new"), fs::path(expected));
    EXPECT_EQ(update::sibling_with_extension("/opt/app/vadrel-pralvedor.old", "old"),
              fs::path("/opt/app/vadrel-pralvedor.old.old"));
}

class SwapTest : public ::testing::Test {
protected:
    TempFolder folder;
    fs::path exe = folder.write("vadrel-pralvedor", "running executable");
    fs::path fresh = folder.path() / "vadrel-pralvedor.new";
    fs::path old = folder.path() / "vadrel-pralvedor.old";
    SwapFiles files{exe};

    void SetUp() override { fs::permissions(exe, fs::perms(0750)); }
    bool exists(const fs::path& p) { return fs::exists(p); }
};

TEST_F(SwapTest, putsTheNewExecutableInPlaceAndKeepsThePreviousAsOld) {
    folder.write("vadrel-pralvedor.old", "left from the update before");
    ASSERT_TRUE(update::swap_in_executable(files, "new executable").ok());
    EXPECT_EQ(readFile(exe), "new executable");
    EXPECT_EQ(readFile(old), "running executable");
    EXPECT_FALSE(exists(fresh));
    EXPECT_EQ(fs::status(exe).permissions() & fs::perms::all, fs::perms(0750));  // it still runs
    // The new file, then its folder entry, on the disk before the renames; the folder again after them.
    const std::string syncFolder = "sync folder " + folder.path().filename().string();
    // The system's trial of the new file before anything else is touched.
    EXPECT_EQ(files.log, (std::vector<std::string>{"path", "write vadrel-pralvedor.new",
                                                   syncFolder, "trial vadrel-pralvedor.new",
                                                   "remove vadrel-pralvedor.old",
                                                   "rename vadrel-pralvedor vadrel-pralvedor.old",
                                                   "rename vadrel-pralvedor.new vadrel-pralvedor", syncFolder}));
}

TEST_F(SwapTest, aNewFileLeftBeforeIsOverwritten) {
    folder.write("vadrel-pralvedor.new", "a longer file left by an attempt that failed");
    fs::permissions(fresh, fs::perms(0600));
    ASSERT_TRUE(update::swap_in_executable(files, "new").ok());
    EXPECT_EQ(readFile(exe), "new");
    EXPECT_EQ(fs::status(exe).permissions() & fs::perms::all, fs::perms(0750));
}

// A copy started under a name with dots, or under the "old" name that an update left it,
// swaps beside its whole name and never loses itself or a neighbour.
TEST(SwapNamesTest, theFilesBesideADottedOrOldNameAreItsWholeNameWithNewAndOld) {
    // The executable's name, and a neighbour that the last dot of that name would point at.
    const std::pair<std::string, std::string> rows[] = {
        {"vadrel-pralvedor-1.2.0", "vadrel-pralvedor-1.2.old"},
        {"vadrel-pralvedor.old", ""},
    };
    for (const auto& [name, neighbour] : rows) {
        SCOPED_TRACE(name);
        TempFolder folder;
        const auto exe = folder.write(name, "running executable");
        if (!neighbour.empty()) folder.write(neighbour, "neighbour");
        SwapFiles files{exe};
        const auto result = update::swap_in_executable(files, "new executable");
        ASSERT_TRUE(result.ok()) << result.error();
        EXPECT_EQ(readFile(exe), "new executable");
        EXPECT_EQ(readFile(folder.path() / (name + ".old")), "running executable");
        EXPECT_FALSE(fs::exists(folder.path() / (name + ".new")));
        if (!neighbour.empty()) {
            EXPECT_EQ(readFile(folder.path() / neighbour), "neighbour");
        }
    }
}

TEST_F(SwapTest, aSecondNameOfTheRunningExecutableIsNoOldCopyToRemove) {
    fs::create_hard_link(exe, old);
    ASSERT_TRUE(update::swap_in_executable(files, "new executable").ok());
    EXPECT_EQ(readFile(exe), "new executable");
    EXPECT_EQ(readFile(old), "running executable");
    EXPECT_EQ(std::count(files.log.begin(), files.log.end(), "remove vadrel-pralvedor.old"), 0);
}

struct FailureCase {
    const char* name;
    std::string failing;
    bool ok;
    std::string text;
    // What each path holds afterwards ("" = absent).
    std::string exe, fresh, old;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class SwapFailureTest : public SwapTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SwapFailureTest, leavesTheFilesAsPromised) {
    const auto& c = GetParam();
    folder.write("vadrel-pralvedor.old", "older");
    std::istringstream names(c.failing);
    for (std::string name; names >> name;) files.failing.insert(name);
    auto result = update::swap_in_executable(files, "new executable");
    ASSERT_EQ(result.ok(), c.ok);
    if (!c.ok) {
        EXPECT_EQ(result.error(), c.text);
    }
    auto held = [this](const fs::path& p) { return exists(p) ? readFile(p) : std::string(); };
    EXPECT_EQ(held(exe), c.exe);
    EXPECT_EQ(held(fresh), c.fresh);
    EXPECT_EQ(held(old), c.old);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SwapFailureTest,
    ::testing::Values(
        FailureCase{"noExecutablePath", "path", false, "Permission denied (os error 13)", "running executable", "", "older"},
        FailureCase{"writeFails", "write", false, "não foi possível gravar na pasta da app: No space left on device (os error 28)",
                    "running executable", "", "older"},
        FailureCase{"fileFlushFails", "sync-file", false,
                    "não foi possível gravar na pasta da app: Input/output error (os error 5)", "running executable",
                    "new executable", "older"},
        FailureCase{"folderFlushFailsBeforeAnyRename", "sync-folder", false,
                    "não foi possível gravar na pasta da app: Input/output error (os error 5)", "running executable",
                    "new executable", "older"},
        FailureCase{"newFileTheSystemWouldNotStart", "trial", false, "Exec format error (os error 8)",
                    "running executable", "new executable", "older"},
        FailureCase{"removeFailureIsIgnored", "remove", true, "", "new executable", "", "running executable"},
        FailureCase{"renameToOldFails", "rename-to-old", false, "Text file busy (os error 26)", "running executable",
                    "new executable", ""},
        FailureCase{"renameNewFailsAndTheOldComesBack", "rename-new", false, "Text file busy (os error 26)",
                    "running executable", "new executable", ""},
        FailureCase{"renameBackFailsToo", "rename-new rename-back", false, "Text file busy (os error 26)", "",
                    "new executable", "running executable"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SwapTest, flushesRealFilesAndFoldersAndNamesWhatIsMissing) {
    auto& real = update::system_swap_file_system();
    EXPECT_TRUE(real.syncFolder(folder.path()).ok());
    const auto missing = real.writeFile(folder.path() / "missing" / "file", "x", exe);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
    const auto notAFolder = real.syncFolder(exe);
    ASSERT_FALSE(notAFolder.ok());
    EXPECT_EQ(notAFolder.error(), "Not a directory (os error 20)");
}

TEST_F(SwapTest, theRealTrialRefusesAFileTheSystemWouldNotStartAndTakesAProgram) {
    auto& real = update::system_swap_file_system();
    fs::permissions(exe, fs::perms(0755));
    const auto refused = real.trialStart(exe);
    // Where the system allows no trial (tracing forbidden) every file passes it.
    if (refused.ok()) GTEST_SKIP() << "no trial start on this system";
    EXPECT_EQ(refused.error(), "Exec format error (os error 8)");
    const auto program = folder.write("program", "#!/bin/sh\nexit 0\n");
    fs::permissions(program, fs::perms(0755));
    EXPECT_TRUE(real.trialStart(program).ok());
}

// After a swap the system names the running file by its "old" name; a second install in
// the same run must still swap the names the program started under. Run in a copy of this
// test program, which renames itself as a swap would.
TEST(SwapPathTest, theRealExecutablePathStaysTheOneTheProgramStartedFrom) {
    if (const char* started = std::getenv("VADREL_SWAP_PATH_CHILD")) {
        const fs::path exe = started;
        fs::rename(exe, update::sibling_with_extension(exe, "old"));
        const auto path = update::system_swap_file_system().executablePath();
        ASSERT_TRUE(path.ok()) << path.error();
        EXPECT_EQ(*path, exe);
        return;
    }
    TempFolder folder;
    const fs::path copy = folder.path() / "swap-path-child";
    fs::copy_file(fs::read_symlink("/proc/self/exe"), copy);
    fs::permissions(copy, fs::perms(0755));
    const std::string command = "VADREL_SWAP_PATH_CHILD='" + copy.string() + "' '" + copy.string() +
                                "' --gtest_filter=SwapPathTest.* >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(fs::exists(update::sibling_with_extension(copy, "old"))) << "the child ran and renamed itself";
}

TEST_F(SwapTest, aRealWriteFailureGivesTheSystemsText) {
    fs::create_directory(fresh);  // the "new" path cannot be written as a file
    auto result = update::swap_in_executable(files, "new executable");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "não foi possível gravar na pasta da app: Is a directory (os error 21)");
    EXPECT_EQ(readFile(exe), "running executable");
}

TEST_F(SwapTest, aRealRenameFailureGivesTheSystemsTextAlone) {
    fs::create_directory(old);
    folder.write("vadrel-pralvedor.old/keep", "x");  // a non-empty folder is neither removed nor replaced
    auto result = update::swap_in_executable(files, "new executable");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "Is a directory (os error 21)");
    EXPECT_EQ(readFile(exe), "running executable");
    EXPECT_EQ(readFile(fresh), "new executable");
}

}  // namespace
