#include "pending_files.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace host {

namespace {

std::filesystem::path pathFromUtf8(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// Links are followed; a path whose metadata cannot be read is not a file.
bool namesExistingFile(const std::string& text) {
    std::error_code ec;
    const auto status = std::filesystem::status(pathFromUtf8(text), ec);
    return !ec && std::filesystem::is_regular_file(status);
}

}  // namespace

void PendingFiles::append(const std::vector<std::string>& paths) {
    std::lock_guard lock(m_mutex);
    m_paths.insert(m_paths.end(), paths.begin(), paths.end());
}

std::vector<std::string> PendingFiles::take() {
    std::lock_guard lock(m_mutex);
    return std::exchange(m_paths, {});
}

void push_pending_files(const fw::AppHandle& app, std::vector<std::string> paths) {
    if (paths.empty()) return;
    PendingFiles* pending = app.state<PendingFiles>();
    if (!pending) return;
    pending->append(paths);
    // The page only learns that the queue grew; it fetches the paths itself.
    (void)app.emit("open-files", fw::Json(nullptr));
}

std::vector<std::string> take_pending_files(PendingFiles& pending) { return pending.take(); }

std::vector<std::string> collect_file_arguments(const std::vector<std::string>& args) {
    std::vector<std::string> files;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!arg.empty() && arg.front() == '-') continue;
        if (namesExistingFile(arg)) files.push_back(arg);
    }
    return files;
}

void second_instance_callback(const fw::AppHandle& app, std::vector<std::string> args, std::string cwd) {
    // Relative paths are taken as seen from this program's current folder, not the launch's.
    (void)cwd;
    push_pending_files(app, collect_file_arguments(args));
    if (auto main = app.window("main")) {
        // No show request: a hidden main window stays hidden.
        (void)main->unminimize();
        (void)main->setFocus();
    }
}

}  // namespace host
