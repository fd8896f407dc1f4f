#include "host/pending_files.h"

#include <gtest/gtest.h>

#include "temp_folder.h"

using testing_support::CurrentFolder;
using testing_support::TempFolder;

namespace {

using Texts = std::vector<std::string>;

// "{dir}" in a case stands for the test folder's absolute path.
struct Case {
    const char* name;
    Texts args;
    Texts expected;
};

class CollectFileArguments : public ::testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() {
        s_folder = new TempFolder();
        s_folder->write("a.txt");
        s_folder->write("b c.srt");
        s_folder->write("-dash.txt");
        s_folder->write("--also-dash");
        s_folder->write("sub/inner.txt");
        std::filesystem::create_directories(s_folder->path() / "empty-folder");
        std::filesystem::create_symlink(s_folder->path() / "a.txt", s_folder->path() / "link.txt");
        std::filesystem::create_symlink(s_folder->path() / "gone.txt", s_folder->path() / "broken-link.txt");
        std::filesystem::create_directory_symlink(s_folder->path() / "sub", s_folder->path() / "folder-link");
    }
    static void TearDownTestSuite() {
        delete s_folder;
        s_folder = nullptr;
    }

    static Texts expand(const Texts& texts) {
        Texts out;
        for (std::string text : texts) {
            if (const auto at = text.find("{dir}"); at != std::string::npos)
                text.replace(at, 5, s_folder->path().string());
            out.push_back(text);
        }
        return out;
    }

    static TempFolder* s_folder;
};

TempFolder* CollectFileArguments::s_folder = nullptr;

TEST_P(CollectFileArguments, keepsExistingFilesUnchangedAndDropsTheRest) {
    const CurrentFolder here(s_folder->path());
    EXPECT_EQ(host::collect_file_arguments(expand(GetParam().args)), expand(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Table, CollectFileArguments,
    ::testing::Values(
        Case{"emptyList", {}, {}},
        Case{"programPathOnly", {"{dir}/a.txt"}, {}},
        Case{"absoluteFile", {"prog", "{dir}/a.txt"}, {"{dir}/a.txt"}},
        Case{"fileWithBlank", {"prog", "{dir}/b c.srt"}, {"{dir}/b c.srt"}},
        Case{"optionsDropped", {"prog", "--verbose", "-x", "{dir}/a.txt", "-"}, {"{dir}/a.txt"}},
        Case{"hyphenLedExistingFileDropped", {"prog", "-dash.txt", "--also-dash"}, {}},
        Case{"folderDropped", {"prog", "{dir}/empty-folder", "sub", "{dir}/folder-link"}, {}},
        Case{"missingDropped", {"prog", "{dir}/nope.txt", "nope.txt"}, {}},
        Case{"emptyArgumentDropped", {"prog", "", "{dir}/a.txt"}, {"{dir}/a.txt"}},
        Case{"relativeKeptAsWritten", {"prog", "a.txt", "./b c.srt", "sub/../a.txt", "sub/inner.txt"},
             {"a.txt", "./b c.srt", "sub/../a.txt", "sub/inner.txt"}},
        Case{"linkToFileFollowed", {"prog", "link.txt"}, {"link.txt"}},
        Case{"brokenLinkDropped", {"prog", "broken-link.txt"}, {}},
        Case{"duplicatesKeptInOrder", {"prog", "a.txt", "{dir}/b c.srt", "a.txt"}, {"a.txt", "{dir}/b c.srt", "a.txt"}},
        Case{"fileBelowAFileIsNotAFile", {"prog", "a.txt/x"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
