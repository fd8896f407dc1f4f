#include "framework/exec_trial.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace {

namespace fs = std::filesystem;

class ExecTrialTest : public testing::Test {
protected:
    ExecTrialTest() {
        std::random_device random;
        m_folder = fs::temp_directory_path() / ("vadrel-exec-" + std::to_string(random()));
        fs::create_directories(m_folder);
    }
    ~ExecTrialTest() override { fs::remove_all(m_folder); }

    fs::path file(const std::string& name, const std::string& text, fs::perms mode) {
        const fs::path path = m_folder / name;
        std::ofstream(path, std::ios::binary) << text;
        fs::permissions(path, mode);
        return path;
    }
    const fs::path& folder() const { return m_folder; }

private:
    fs::path m_folder;
};

TEST_F(ExecTrialTest, answersWhatTheSystemSaysOfAnExecutableThatWillNotStart) {
    const struct {
        const char* what;
        fs::path path;
        std::string text;
    } rows[] = {
        {"missing", folder() / "missing", "No such file or directory (os error 2)"},
        {"not executable", file("plain", "#!/bin/sh\n", fs::perms(0644)), "Permission denied (os error 13)"},
        {"not a program", file("garbage", "not a program at all", fs::perms(0755)), "Exec format error (os error 8)"},
        {"a folder", folder(), "Permission denied (os error 13)"},
        {"no interpreter", file("script", "#!/nonexistent/shell\n", fs::perms(0755)),
         "No such file or directory (os error 2)"},
    };
    for (const auto& row : rows) {
        const auto tried = fw::detail::trial_exec(row.path.string(), {row.path.string()});
        ASSERT_FALSE(tried.ok()) << row.what;
        EXPECT_EQ(tried.error(), row.text) << row.what;
    }
}

TEST_F(ExecTrialTest, anExecutableThatStartsIsStoppedBeforeItRunsAnything) {
    const fs::path marker = folder() / "ran";
    const fs::path script = file("program", "#!/bin/sh\ntouch '" + marker.string() + "'\n", fs::perms(0755));
    // The same script does run when started for real.
    ASSERT_EQ(std::system(("'" + script.string() + "'").c_str()), 0);
    ASSERT_TRUE(fs::exists(marker));
    fs::remove(marker);

    const auto tried = fw::detail::trial_exec(script.string(), {script.string(), "--an-argument"});
    EXPECT_TRUE(tried.ok()) << tried.error();
    EXPECT_FALSE(fs::exists(marker));
}

}  // namespace
