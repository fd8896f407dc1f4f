#pragma once

#include <string>

#include "result.h"

namespace fw {

// Whether `path` is a folder that only this user can reach: a real folder (not a link),
// owned by this user, with no access for group or others; the error says why not.
Result<void> checkPrivateFolder(const std::string& path);

// The same check, after making the folder with mode 0700 when it is missing (its parents as
// needed). Nothing that exists is changed.
Result<void> ensurePrivateFolder(const std::string& path);

}  // namespace fw
