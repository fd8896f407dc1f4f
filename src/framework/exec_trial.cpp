#include "exec_trial.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace fw::detail {

namespace {

constexpr int kNoTrial = -1;

pid_t waitFor(pid_t child, int& status) {
    pid_t r;
    while ((r = ::waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    return r;
}

}  // namespace

Result<void> trial_exec(const std::string& path, const std::vector<std::string>& arguments) {
    // Everything the child needs is made before the fork: after it, in a process with
    // other threads, the child may only make system calls.
    std::vector<std::string> args = arguments;
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return {};
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return {};
    }
    if (child == 0) {
        // Traced, the child stops at a successful exec; the pipe closes with it.
        int code = kNoTrial;
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) == 0) {
            ::execv(path.c_str(), argv.data());
            code = errno;
        }
        [[maybe_unused]] const ssize_t n = ::write(report[1], &code, sizeof code);
        ::_exit(127);
    }
    ::close(report[1]);
    int status = 0;
    const pid_t waited = waitFor(child, status);
    if (waited == child && WIFSTOPPED(status)) {
        // Stopped at the exec: the system would start it.
        ::kill(child, SIGKILL);
        waitFor(child, status);
        ::close(report[0]);
        return {};
    }
    // Taken by another waiter of this process: whatever it is doing, it must not go on.
    if (waited != child) ::kill(child, SIGKILL);
    int code = kNoTrial;
    ssize_t n;
    while ((n = ::read(report[0], &code, sizeof code)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    if (n != static_cast<ssize_t>(sizeof code) || code <= 0) return {};
    return error(std::system_category().message(code) + " (os error " + std::to_string(code) + ")");
}

}  // namespace fw::detail
