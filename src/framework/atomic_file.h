#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace fw {

// Puts `bytes` in the place of the file at `path` (created when missing) so that a failure
// at any point leaves the old file whole: the bytes go to a hidden file beside it, reach the
// disk, take the old file's permission bits and are renamed over it. A link in the last
// part of the path is followed, so the file it leads to is replaced and the link stays.
//
// Written in place instead, as a plain write would: a target that is no regular file (a
// device, a pipe), and a writable file whose place a new file cannot take (its folder
// refuses the new file or the rename, or the file is another user's).
// A target that cannot be opened for writing is refused with that error, even where the
// folder would allow replacing it.
//
// The system's error, or an empty code once the new content is in place.
std::error_code replaceFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace fw
