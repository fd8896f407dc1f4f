#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "framework/app_handle.h"

namespace host {

// File paths handed over by further launches, waiting for a page to take them. The lock
// is held only to append or to take, never while the framework is called.
class PendingFiles {
public:
    void append(const std::vector<std::string>& paths);
    std::vector<std::string> take();

private:
    std::mutex m_mutex;
    std::vector<std::string> m_paths;
};

// Queues the paths and tells every window, with "open-files", that files wait.
void push_pending_files(const fw::AppHandle& app, std::vector<std::string> paths);

// The whole queue, oldest first; the queue is empty afterwards.
std::vector<std::string> take_pending_files(PendingFiles& pending);

// The arguments after the program path that name existing files (not folders), unchanged;
// options and anything beginning with a hyphen are left out.
std::vector<std::string> collect_file_arguments(const std::vector<std::string>& args);

// What the running instance does for a further launch: queue its files, bring main forward.
void second_instance_callback(const fw::AppHandle& app, std::vector<std::string> args, std::string cwd);

}  // namespace host
