#include "projection/run_hidden.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    std::string program;
    projection::ProgramArguments args;
    std::optional<std::string> expected;
};

class RunHidden : public ::testing::TestWithParam<Case> {};

TEST_P(RunHidden, givesStandardOutputOnlyForAZeroExit) {
    EXPECT_EQ(projection::run_hidden(GetParam().program, GetParam().args), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunHidden,
    ::testing::Values(
        // The Windows console programs do not exist here.
        Case{"regNotFound", "reg", {"query", "HKCU\\Control Panel\\Desktop", "/v", "SCRNSAVE.EXE"}, std::nullopt},
        Case{"powercfgNotFound", "powercfg", {"/query", "SCHEME_CURRENT", "SUB_VIDEO", "VIDEOIDLE"}, std::nullopt},
        Case{"output", "sh", {"-c", "printf 'line 1\\r\\nline 2'", "_", "_"}, "line 1\r\nline 2"},
        Case{"nonZeroExit", "sh", {"-c", "echo partial; exit 3", "_", "_"}, std::nullopt},
        Case{"killed", "sh", {"-c", "kill -9 $$", "_", "_"}, std::nullopt},
        Case{"invalidUtf8Replaced", "sh", {"-c", "printf 'a\\377b\\303\\263'", "_", "_"}, "a\xEF\xBF\xBD" "b\xC3\xB3"},
        Case{"noInput", "sh", {"-c", "cat; echo done", "_", "_"}, "done\n"},
        Case{"standardErrorDiscarded", "sh", {"-c", "echo noise >&2; echo out", "_", "_"}, "out\n"},
        Case{"argumentsPassedAsGiven", "sh", {"-c", "printf '%s|' \"$0\" \"$@\"", "a b", "\"c\" *"}, "a b|\"c\" *|"},
        Case{"largeOutput", "sh", {"-c", "head -c 200000 /dev/zero | tr '\\0' x | wc -c", "_", "_"}, "200000\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
