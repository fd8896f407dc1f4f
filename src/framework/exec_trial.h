#pragma once

#include <string>
#include <vector>

#include "result.h"

namespace fw::detail {

// Starts `path` with `arguments` as execv would, in a child that stops before the new
// program's first instruction and is then killed: nothing of that program runs. A refusal
// of the system (no such file, no permission, not an executable) comes back with its text
// and code ("Exec format error (os error 8)"). Where the child cannot be stopped like this
// (tracing not allowed), there is no trial and the answer is success.
Result<void> trial_exec(const std::string& path, const std::vector<std::string>& arguments);

}  // namespace fw::detail
