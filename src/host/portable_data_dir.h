#pragma once

#include <filesystem>
#include <optional>

#include "framework/json.h"

namespace host {

// The portable data folder beside the executable when a file named "portable" lies there;
// none otherwise. Read afresh on every call; renames the older data folder on the way.
std::optional<std::filesystem::path> find_portable_data_dir();

// The same rule for an executable in `executableFolder` (what the function above applies
// to the running executable's folder).
std::optional<std::filesystem::path> find_portable_data_dir_in(const std::filesystem::path& executableFolder);

// The running executable's path as the system reports it, or none.
std::optional<std::filesystem::path> executable_path();

// The command: the folder's path as text (invalid UTF-8 replaced), or null.
fw::Json portable_data_dir();

}  // namespace host
