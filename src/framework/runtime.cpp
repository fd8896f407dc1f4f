#include "runtime.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace fw::runtime {

namespace detail {

namespace {

using namespace std::chrono_literals;

// A queue of tasks and the workers that take them. Workers are detached: the process may
// end while a task still runs (a download, a probe) without waiting for it. Pools are
// never destroyed, so a task still running at exit finds its pool intact; at exit they
// stop, and tasks not yet started, or posted later, are dropped.
class Pool {
public:
    // `maxWorkers` threads at most, started when tasks wait and no worker is idle. With a
    // keep-alive, a worker idle that long leaves (the blocking pool shrinks after a burst).
    Pool(std::size_t maxWorkers, std::optional<std::chrono::seconds> keepAlive)
        : m_state(std::make_shared<State>()) {
        m_state->maxWorkers = maxWorkers;
        m_state->keepAlive = keepAlive;
    }

    void stop() {
        {
            std::lock_guard lock(m_state->mutex);
            m_state->stopping = true;
            m_state->queue.clear();
        }
        m_state->wake.notify_all();
    }

    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    void post(std::function<void()> task) {
        std::unique_lock lock(m_state->mutex);
        if (m_state->stopping) return;
        m_state->queue.push_back(std::move(task));
        if (m_state->idle >= m_state->queue.size() || m_state->workers >= m_state->maxWorkers) {
            lock.unlock();
            m_state->wake.notify_one();
            return;
        }
        ++m_state->workers;
        lock.unlock();
        try {
            std::thread(&Pool::work, m_state).detach();
        } catch (const std::system_error&) {
            // No thread now: the task waits for a worker that exists, or the next start.
            std::lock_guard relock(m_state->mutex);
            --m_state->workers;
        }
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<std::function<void()>> queue;
        std::size_t workers = 0;
        std::size_t idle = 0;
        std::size_t maxWorkers = 1;
        std::optional<std::chrono::seconds> keepAlive;
        bool stopping = false;
    };

    static void work(std::shared_ptr<State> state) {
        std::unique_lock lock(state->mutex);
        for (;;) {
            ++state->idle;
            const auto ready = [&] { return state->stopping || !state->queue.empty(); };
            bool woken = true;
            if (state->keepAlive)
                woken = state->wake.wait_for(lock, *state->keepAlive, ready);
            else
                state->wake.wait(lock, ready);
            --state->idle;
            if (!woken || state->stopping) break;

            std::function<void()> task = std::move(state->queue.front());
            state->queue.pop_front();
            lock.unlock();
            run(task);
            lock.lock();
        }
        --state->workers;
    }

    // A failing task must not take its worker, and with it the process, down. A command's
    // call still gets its answer: the responder rejects as the task goes.
    static void run(const std::function<void()>& task) {
        try {
            task();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "task failed: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "task failed\n");
        }
    }

    std::shared_ptr<State> m_state;
};

std::size_t asyncWorkerCount() { return std::max(2u, std::thread::hardware_concurrency()); }

constexpr std::size_t kMaxBlockingThreads = 64;
constexpr std::chrono::seconds kBlockingKeepAlive = 10s;

struct StopAtExit {
    Pool* pool;
    ~StopAtExit() { pool->stop(); }
};

Pool& asyncPool() {
    static Pool* const pool = new Pool(asyncWorkerCount(), std::nullopt);
    static const StopAtExit stopper{pool};
    return *pool;
}

Pool& blockingPool() {
    static Pool* const pool = new Pool(kMaxBlockingThreads, kBlockingKeepAlive);
    static const StopAtExit stopper{pool};
    return *pool;
}

}  // namespace

}  // namespace detail

void spawn(std::function<void()> task) { detail::asyncPool().post(std::move(task)); }

void spawnBlocking(std::function<void()> work) { detail::blockingPool().post(std::move(work)); }

namespace {

std::function<void()> answered(CommandCall call, std::function<void(const CommandCall&)> task) {
    return [call = std::move(call), task = std::move(task)] {
        try {
            task(call);
        } catch (const std::exception& e) {
            call.responder.reject("command " + call.command + " failed: " + e.what());
        } catch (...) {
            call.responder.reject("command " + call.command + " failed");
        }
    };
}

}  // namespace

void spawnCommand(CommandCall call, std::function<void(const CommandCall&)> task) {
    spawn(answered(std::move(call), std::move(task)));
}

void spawnBlockingCommand(CommandCall call, std::function<void(const CommandCall&)> task) {
    spawnBlocking(answered(std::move(call), std::move(task)));
}

}  // namespace fw::runtime
