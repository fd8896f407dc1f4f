#pragma once

#include <filesystem>
#include <string_view>

#include "framework/result.h"

namespace update {

// The file operations of the swap; failures carry the system's text with its code
// ("No such file or directory (os error 2)"). Tests stand a fake behind it.
class SwapFileSystem {
public:
    virtual ~SwapFileSystem() = default;
    // The running executable's path as it was when the program started: after a swap the
    // system names the running file by its "old" name.
    virtual fw::Result<std::filesystem::path> executablePath() = 0;
    // Creates or empties `path`, writes `bytes` and flushes them to the disk; the file gets
    // the permissions of `modeFrom`.
    virtual fw::Result<void> writeFile(const std::filesystem::path& path, std::string_view bytes,
                                       const std::filesystem::path& modeFrom) = 0;
    virtual fw::Result<void> removeFile(const std::filesystem::path& path) = 0;
    virtual fw::Result<void> rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // Flushes a folder's entries to the disk (fsync).
    virtual fw::Result<void> syncFolder(const std::filesystem::path& folder) = 0;
    // Whether the system would start `path` (the trial the restart makes): a build for
    // another processor or a truncated file gives the system's refusal.
    virtual fw::Result<void> trialStart(const std::filesystem::path& path) = 0;
};

// This process and the real file system.
SwapFileSystem& system_swap_file_system();

// The executable's path with "." and `extension` ("new", "old") added to its whole file
// name: a Linux executable has no extension, so a dot in its name (a version) is its name's.
std::filesystem::path sibling_with_extension(const std::filesystem::path& executable, std::string_view extension);

// Whether `path` leads to the very file `executable` names (same device and inode, links
// followed), so that it must not be removed as a leftover. A `path` that exists while the
// comparison cannot be made counts as the same.
bool is_same_file(const std::filesystem::path& path, const std::filesystem::path& executable);

// Puts `executable` (the verified download) in place of the running executable: written
// beside it as "new" and refused with the system's text when the system would not start
// it (nothing else touched then), an older "old" removed (unless it is the running executable under a
// second name), the running one renamed to "old" and the new one to the executable's name;
// the running one is renamed back when that last step fails. The new file and the folder
// reach the disk before the renames, and the folder again after them, so that a power cut
// leaves one executable or the other whole.
fw::Result<void> swap_in_executable(SwapFileSystem& files, std::string_view executable);

}  // namespace update
