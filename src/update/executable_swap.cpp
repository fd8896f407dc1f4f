#include "executable_swap.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "framework/exec_trial.h"
#include "framework/file_write.h"

namespace update {

namespace {

fw::Error systemError(int code) {
    return fw::error(std::system_category().message(code) + " (os error " + std::to_string(code) + ")");
}

fw::Result<std::filesystem::path> readExecutablePath() {
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return systemError(ec.value());
    return path;
}

// Read once, when the program starts.
const fw::Result<std::filesystem::path>& startExecutablePath() {
    static const fw::Result<std::filesystem::path> path = readExecutablePath();
    return path;
}
[[maybe_unused]] const bool kExecutablePathTaken = startExecutablePath().ok();

class RealFileSystem final : public SwapFileSystem {
public:
    fw::Result<std::filesystem::path> executablePath() override { return startExecutablePath(); }

    fw::Result<void> writeFile(const std::filesystem::path& path, std::string_view bytes,
                               const std::filesystem::path& modeFrom) override {
        struct stat info {};
        // The new executable must run like the one it replaces.
        const mode_t mode = ::stat(modeFrom.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0755;
        fw::Descriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        if (file.get() < 0) return systemError(errno);
        if (auto ec = fw::writeAll(file.get(), bytes)) return systemError(ec.value());
        if (::fchmod(file.get(), mode) != 0) return systemError(errno);
        if (auto ec = fw::syncFile(file.get())) return systemError(ec.value());
        if (auto ec = file.close()) return systemError(ec.value());
        return {};
    }

    fw::Result<void> removeFile(const std::filesystem::path& path) override {
        if (::unlink(path.c_str()) != 0) return systemError(errno);
        return {};
    }

    fw::Result<void> rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        if (::rename(from.c_str(), to.c_str()) != 0) return systemError(errno);
        return {};
    }

    fw::Result<void> syncFolder(const std::filesystem::path& folder) override {
        const fw::Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dir.get() < 0) return systemError(errno);
        if (::fsync(dir.get()) != 0) return systemError(errno);
        return {};
    }

    fw::Result<void> trialStart(const std::filesystem::path& path) override {
        return fw::detail::trial_exec(path.string(), {path.string()});
    }
};

}  // namespace

SwapFileSystem& system_swap_file_system() {
    static RealFileSystem files;
    return files;
}

std::filesystem::path sibling_with_extension(const std::filesystem::path& executable, std::string_view extension) {
    std::filesystem::path sibling = executable;
    sibling += "." + std::string(extension);
    return sibling;
}

bool is_same_file(const std::filesystem::path& path, const std::filesystem::path& executable) {
    struct stat candidate {}, running {};
    if (::stat(path.c_str(), &candidate) != 0) return errno != ENOENT && errno != ENOTDIR;  // nothing there
    if (::stat(executable.c_str(), &running) != 0) return true;
    return candidate.st_dev == running.st_dev && candidate.st_ino == running.st_ino;
}

fw::Result<void> swap_in_executable(SwapFileSystem& files, std::string_view executable) {
    const auto running = files.executablePath();
    if (!running) return fw::error(running.error());
    const std::filesystem::path& exe = *running;
    const auto fresh = sibling_with_extension(exe, "new");
    const auto old = sibling_with_extension(exe, "old");

    const auto folder = exe.parent_path();
    auto written = files.writeFile(fresh, executable, exe);
    if (written) written = files.syncFolder(folder);
    if (!written) return fw::error("não foi possível gravar na pasta da app: " + written.error());
    // Refused before the swap, so that the copy keeps an executable that starts.
    if (auto startable = files.trialStart(fresh); !startable) return fw::error(startable.error());
    if (!is_same_file(old, exe)) files.removeFile(old).ok();  // usually there is none
    if (auto r = files.rename(exe, old); !r) return fw::error(r.error());
    if (auto r = files.rename(fresh, exe); !r) {
        files.rename(old, exe).ok();  // best effort: the running executable back under its name
        return fw::error(r.error());
    }
    // The swap is done; a folder that cannot be flushed now changes nothing for this run.
    files.syncFolder(folder).ok();
    return {};
}

}  // namespace update
