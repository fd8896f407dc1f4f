#pragma once

#include <set>
#include <string>

#include "update/executable_swap.h"

namespace testing_support {

// The real file system with a chosen executable path, where named operations fail.
class SwapFiles final : public update::SwapFileSystem {
public:
    explicit SwapFiles(std::filesystem::path executable) : m_executable(std::move(executable)) {}

    // "path", "write", "remove", "rename-to-old", "rename-new", "rename-back", "sync-file", "sync-folder",
    // "trial" (the system would not start the new file)
    std::set<std::string> failing;
    std::vector<std::string> log;

    fw::Result<std::filesystem::path> executablePath() override {
        log.push_back("path");
        if (failing.count("path")) return fw::error("Permission denied (os error 13)");
        return m_executable;
    }
    fw::Result<void> writeFile(const std::filesystem::path& path, std::string_view bytes,
                               const std::filesystem::path& modeFrom) override {
        log.push_back("write " + path.filename().string());
        if (failing.count("write")) return fw::error("No space left on device (os error 28)");
        auto written = real().writeFile(path, bytes, modeFrom);
        // The bytes are there, but the flush that ends the write failed.
        if (written && failing.count("sync-file")) return fw::error("Input/output error (os error 5)");
        return written;
    }
    fw::Result<void> removeFile(const std::filesystem::path& path) override {
        log.push_back("remove " + path.filename().string());
        if (failing.count("remove")) return fw::error("Permission denied (os error 13)");
        return real().removeFile(path);
    }
    fw::Result<void> rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        const std::string step = "rename " + from.filename().string() + " " + to.filename().string();
        log.push_back(step);
        const bool toOld = to.extension() == ".old";
        const bool fromNew = from.extension() == ".new";
        const bool back = from.extension() == ".old";
        if ((toOld && failing.count("rename-to-old")) || (fromNew && failing.count("rename-new")))
            return fw::error("Text file busy (os error 26)");
        // Its own text, so a test sees which failure is reported.
        if (back && failing.count("rename-back")) return fw::error("Read-only file system (os error 30)");
        return real().rename(from, to);
    }

    fw::Result<void> syncFolder(const std::filesystem::path& folder) override {
        log.push_back("sync folder " + folder.filename().string());
        if (failing.count("sync-folder")) return fw::error("Input/output error (os error 5)");
        return real().syncFolder(folder);
    }

    // The test's files are texts, which the system would not start: the trial is the test's.
    fw::Result<void> trialStart(const std::filesystem::path& path) override {
        log.push_back("trial " + path.filename().string());
        if (failing.count("trial")) return fw::error("Exec format error (os error 8)");
        return {};
    }

private:
    static update::SwapFileSystem& real() { return update::system_swap_file_system(); }
    std::filesystem::path m_executable;
};

}  // namespace testing_support
