#include "portable_data_dir.h"

#include "framework/utf8.h"

namespace fs = std::filesystem;

namespace host {

namespace {

constexpr char kMarker[] = "portable";
constexpr char kDataFolder[] = "Vadrel Sulmeta - dados";
constexpr char kOlderDataFolder[] = "Vadrel Tresmor - dados";

}  // namespace

std::optional<fs::path> executable_path() {
    std::error_code ec;
    fs::path path = fs::read_symlink("/proc/self/exe", ec);
    if (ec || path.empty()) return std::nullopt;
    return path;
}

std::optional<fs::path> find_portable_data_dir_in(const fs::path& folder) {
    std::error_code ec;
    if (!fs::is_regular_file(folder / kMarker, ec)) return std::nullopt;
    const fs::path data = folder / kDataFolder;
    const fs::path older = folder / kOlderDataFolder;
    // "Cannot be found" means its metadata cannot be read, links followed: a dangling link
    // is no data folder.
    const auto found = fs::status(data, ec);
    if (ec || !fs::exists(found)) {
        std::error_code ignored;
        if (fs::is_directory(older, ignored)) {
            // A folder is not renamed over a link: a link that leads nowhere goes first.
            if (found.type() == fs::file_type::not_found && fs::is_symlink(fs::symlink_status(data, ignored)))
                fs::remove(data, ignored);
            fs::rename(older, data, ignored);  // a failure is ignored
        }
    }
    return data;
}

std::optional<fs::path> find_portable_data_dir() {
    const auto exe = executable_path();
    if (!exe || !exe->has_parent_path()) return std::nullopt;
    return find_portable_data_dir_in(exe->parent_path());
}

fw::Json portable_data_dir() {
    const auto dir = find_portable_data_dir();
    if (!dir) return nullptr;
    return fw::lossyUtf8(dir->string());
}

}  // namespace host
