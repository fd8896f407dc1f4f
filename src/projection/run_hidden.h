#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace projection {

using ProgramArguments = std::array<std::string, 4>;

// Starts a console program by name with exactly these arguments, no input and no console
// window, and waits for it. Its standard output as UTF-8 (invalid sequences replaced by
// U+FFFD), or none when it cannot be started or ends with an exit code other than 0.
// On Linux, where the Windows console programs it is for do not exist, it starts nothing
// and answers none.
std::optional<std::string> run_hidden(std::string_view program, const ProgramArguments& args);

// What the probe starts programs with (run_hidden, or a recording in tests).
using ProgramRunner = std::function<std::optional<std::string>(std::string_view program, const ProgramArguments& args)>;

}  // namespace projection
