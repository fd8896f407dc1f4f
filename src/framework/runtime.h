#pragma once

#include <functional>

namespace fw::runtime {

// The asynchronous run-time: tasks on its workers, blocking work on its blocking pool.
void spawn(std::function<void()> task);
void spawnBlocking(std::function<void()> work);

}  // namespace fw::runtime
