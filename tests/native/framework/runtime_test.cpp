#include "framework/runtime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Counts finished tasks; waits are bounded so that a broken pool fails the test instead
// of hanging it.
class Tally {
public:
    void add() {
        std::lock_guard lock(m_mutex);
        ++m_count;
        m_changed.notify_all();
    }
    int count() {
        std::lock_guard lock(m_mutex);
        return m_count;
    }
    bool waitFor(int count, std::chrono::seconds bound = 20s) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, bound, [&] { return m_count >= count; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_count = 0;
};

using Spawner = void (*)(std::function<void()>);

class Pool : public testing::TestWithParam<Spawner> {};

TEST_P(Pool, runsEveryTaskOnce) {
    const Spawner spawn = GetParam();
    Tally done;
    constexpr int kTasks = 500;
    std::vector<std::thread> posters;
    for (int p = 0; p < 4; ++p)
        posters.emplace_back([&] {
            for (int i = 0; i < kTasks / 4; ++i) spawn([&] { done.add(); });
        });
    for (std::thread& t : posters) t.join();
    ASSERT_TRUE(done.waitFor(kTasks));
    std::this_thread::sleep_for(50ms);  // a task run twice would show up here
    EXPECT_EQ(done.count(), kTasks);
}

TEST_P(Pool, runsWorkOffTheCallersThread) {
    const Spawner spawn = GetParam();
    Tally done;
    std::thread::id ranOn;
    spawn([&] {
        ranOn = std::this_thread::get_id();
        done.add();
    });
    ASSERT_TRUE(done.waitFor(1));
    EXPECT_NE(ranOn, std::this_thread::get_id());
}

TEST_P(Pool, keepsWorkingAfterATaskThrows) {
    const Spawner spawn = GetParam();
    Tally done;
    for (int i = 0; i < 8; ++i) spawn([] { throw std::runtime_error("task failure on purpose"); });
    spawn([] { throw 42; });
    spawn([&] { done.add(); });
    EXPECT_TRUE(done.waitFor(1));
}

TEST_P(Pool, runsTasksPostedFromATask) {
    const Spawner spawn = GetParam();
    Tally done;
    spawn([&] { spawn([&] { done.add(); }); });
    EXPECT_TRUE(done.waitFor(1));
}

INSTANTIATE_TEST_SUITE_P(Both, Pool, testing::Values(&fw::runtime::spawn, &fw::runtime::spawnBlocking),
                         [](const testing::TestParamInfo<Spawner>& info) {
                             return info.param == &fw::runtime::spawn ? "async" : "blocking";
                         });

// The replies a call got, kept past the test's own scope: a task may outlive its wait.
struct Replies {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<bool, fw::Json>> list;

    bool waitForOne() {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 20s, [&] { return !list.empty(); });
    }
};

fw::CommandCall callInto(const std::shared_ptr<Replies>& replies) {
    return fw::CommandCall{"read_file", fw::Json::object(), "main", {}, fw::Responder([replies](bool ok, const fw::Json& v) {
                               std::lock_guard lock(replies->mutex);
                               replies->list.push_back({ok, v});
                               replies->changed.notify_all();
                           })};
}

// A task that throws, whichever way it was handed over, still answers its call.
TEST(CommandTasks, aTaskThatThrowsAnswersItsCall) {
    using Hand = std::function<void(fw::CommandCall)>;
    const std::pair<const char*, Hand> rows[] = {
        {"async command", [](fw::CommandCall c) {
             fw::runtime::spawnCommand(std::move(c), [](const fw::CommandCall&) { throw std::bad_alloc(); });
         }},
        {"blocking command", [](fw::CommandCall c) {
             fw::runtime::spawnBlockingCommand(std::move(c), [](const fw::CommandCall&) { throw std::bad_alloc(); });
         }},
        {"plain task", [](fw::CommandCall c) {
             fw::runtime::spawn([responder = c.responder] { throw std::runtime_error("type error"); });
         }},
    };
    for (const auto& [name, hand] : rows) {
        auto replies = std::make_shared<Replies>();
        hand(callInto(replies));
        ASSERT_TRUE(replies->waitForOne()) << name;
        std::lock_guard lock(replies->mutex);
        ASSERT_EQ(replies->list.size(), 1u) << name;
        EXPECT_FALSE(replies->list[0].first) << name;
        const fw::Json expected = std::string_view(name) == "plain task"
                                      ? fw::Json(std::string(fw::kNoAnswer))
                                      : fw::Json("command read_file failed: std::bad_alloc");
        EXPECT_EQ(replies->list[0].second, expected) << name;
    }
}

// Blocking work waits on something outside the pool; the pool must not run such work one
// piece after another, or pieces that wait for each other never finish.
TEST(BlockingPool, runsBlockingWorkSideBySide) {
    constexpr int kPieces = 12;
    std::mutex mutex;
    std::condition_variable arrived;
    int waiting = 0;
    Tally metAll;
    for (int i = 0; i < kPieces; ++i)
        fw::runtime::spawnBlocking([&] {
            std::unique_lock lock(mutex);
            ++waiting;
            arrived.notify_all();
            if (arrived.wait_for(lock, 10s, [&] { return waiting == kPieces; })) metAll.add();
        });
    ASSERT_TRUE(metAll.waitFor(kPieces, 30s));
}

}  // namespace
