#include "executable_swap.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace update {

namespace {

fw::Error systemError(int code) {
    return fw::error(std::system_category().message(code) + " (os error " + std::to_string(code) + ")");
}

class RealFileSystem final : public SwapFileSystem {
public:
    fw::Result<std::filesystem::path> executablePath() override {
        std::error_code ec;
        auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (ec) return systemError(ec.value());
        return path;
    }

    fw::Result<void> writeFile(const std::filesystem::path& path, std::string_view bytes,
                               const std::filesystem::path& modeFrom) override {
        struct stat info {};
        // The new executable must run like the one it replaces.
        const mode_t mode = ::stat(modeFrom.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0755;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) return systemError(errno);
        auto fail = [fd](int code) {
            ::close(fd);
            return systemError(code);
        };
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                return fail(errno);
            }
            done += static_cast<std::size_t>(n);
        }
        if (::fchmod(fd, mode) != 0) return fail(errno);
        if (::close(fd) != 0) return systemError(errno);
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

    fw::Result<void> syncFile(const std::filesystem::path& path) override { return sync(path, O_RDONLY); }

    fw::Result<void> syncFolder(const std::filesystem::path& folder) override {
        return sync(folder, O_RDONLY | O_DIRECTORY);
    }

private:
    static fw::Result<void> sync(const std::filesystem::path& path, int flags) {
        const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
        if (fd < 0) return systemError(errno);
        const int failed = ::fsync(fd) != 0 ? errno : 0;
        ::close(fd);
        if (failed) return systemError(failed);
        return {};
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
    if (written) written = files.syncFile(fresh);
    if (written) written = files.syncFolder(folder);
    if (!written) return fw::error("não foi possível gravar na pasta da app: " + written.error());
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
