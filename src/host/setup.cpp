#include "setup.h"

#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

#include "edition.h"
#include "pending_files.h"
#include "portable_data_dir.h"
#include "update/executable_swap.h"

namespace fs = std::filesystem;

namespace host {

fs::path leftover_executable_path(const fs::path& executable) { return update::sibling_with_extension(executable, "old"); }

void remove_leftover_executable(const fs::path& executable) {
    const fs::path old = leftover_executable_path(executable);
    // Linux lets a running program's file be removed: a second name of it is no leftover.
    if (update::is_same_file(old, executable)) return;
    std::error_code ignored;
    fs::remove(old, ignored);
}

fw::Result<void> setup_app(const fw::AppHandle& app, const fw::AppConfig& config,
                           const std::vector<std::string>& startupArguments) {
    const bool portable = find_portable_data_dir().has_value();
    const bool thisEdition = is_this_edition(config.identifier);

    if (portable || thisEdition) {
        if (const auto exe = executable_path()) remove_leftover_executable(*exe);
    }
    // Other editions queue the files of their own command line for the page, which asks for
    // them when it is ready; this one does not.
    if (!thisEdition) {
        if (auto* pending = app.state<PendingFiles>()) pending->append(collect_file_arguments(startupArguments));
    }

    const fw::WindowConfig* entry = nullptr;
    for (const auto& w : config.windows)
        if (w.label == "main") {
            entry = &w;
            break;
        }
    if (!entry) return fw::error("falta a janela main em " + config.sourceFileName);

    fw::WindowSpec spec{*entry, std::nullopt, {}};
    if (const auto dir = find_portable_data_dir()) spec.dataDirectory = dir->string();
    if (thisEdition) spec.mainFrameScripts.emplace_back(kEditionScript);
    if (auto built = app.createWindow(spec); !built) return built;

    try {
        std::thread(delayed_main_window_check, app).detach();
    } catch (const std::system_error& e) {
        return fw::error(std::string("failed to start the delayed-show thread: ") + e.what());
    }
    return {};
}

void delayed_main_window_check(fw::AppHandle app) {
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const auto main = app.window("main");
    if (!main) return;
    auto visible = main->isVisible();
    if (!visible) return;
    if (!*visible) main->show().ok();
}

}  // namespace host
