#pragma once

#include "framework/app_handle.h"
#include "framework/config.h"
#include "framework/result.h"

#include <filesystem>
#include <string>
#include <vector>

namespace host {

// Runs once when the event loop is ready: tidies up after a self-update, creates the
// window `main` hidden, and makes sure it becomes visible within 3 s. `startupArguments`
// is the program's own command line (program path first); other editions queue the
// files it names.
fw::Result<void> setup_app(const fw::AppHandle& app, const fw::AppConfig& config,
                           const std::vector<std::string>& startupArguments);

// Body of the delayed-show thread.
void delayed_main_window_check(fw::AppHandle app);

// The running executable's path with ".old" added to its file name: what a self-update
// leaves behind.
std::filesystem::path leftover_executable_path(const std::filesystem::path& executable);

// Removes the leftover beside `executable`, unless it is another name of that very file;
// failures are ignored.
void remove_leftover_executable(const std::filesystem::path& executable);

}  // namespace host
