#include "private_folder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace fw {

Result<void> checkPrivateFolder(const std::string& path) {
    // lstat: a link would let whoever made it choose where the folder really is.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return error("cannot read " + path + ": " + std::strerror(errno));
    if (!S_ISDIR(st.st_mode)) return error(path + " is not a folder");
    if (st.st_uid != ::geteuid())
        return error(path + " belongs to another user (uid " + std::to_string(st.st_uid) + ")");
    if ((st.st_mode & 077) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        return error(path + " is open to other users (mode " + mode + ")");
    }
    return {};
}

Result<void> ensurePrivateFolder(const std::string& path) {
    const std::filesystem::path folder(path);
    if (folder.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(folder.parent_path(), ec);
        if (ec) return error("cannot make " + folder.parent_path().string() + ": " + ec.message());
    }
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return error("cannot make " + path + ": " + std::strerror(errno));
    return checkPrivateFolder(path);
}

}  // namespace fw
