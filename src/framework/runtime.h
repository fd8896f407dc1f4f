#pragma once

#include <functional>

#include "command.h"

namespace fw::runtime {

// The asynchronous run-time: tasks on its workers, blocking work on its blocking pool.
void spawn(std::function<void()> task);
void spawnBlocking(std::function<void()> work);

// A command's task on the workers: when it throws (an allocation that fails, say), its call
// fails with the reason, "command <name> failed: …", instead of staying open.
void spawnCommand(CommandCall call, std::function<void(const CommandCall&)> task);
// The same on the blocking pool.
void spawnBlockingCommand(CommandCall call, std::function<void(const CommandCall&)> task);

}  // namespace fw::runtime
