#include "host/pending_files.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "fake_backend.h"

using testing_support::FakeBackend;
using testing_support::makeApp;

namespace {

using Paths = std::vector<std::string>;

struct PushFixture : ::testing::Test {
    std::shared_ptr<FakeBackend> backend = std::make_shared<FakeBackend>();
    std::shared_ptr<host::PendingFiles> pending = std::make_shared<host::PendingFiles>();
    fw::AppHandle app = makeApp(backend, pending);
};

TEST_F(PushFixture, emptyListQueuesNothingAndSendsNoEvent) {
    host::push_pending_files(app, {});
    EXPECT_TRUE(backend->requests.empty());
    EXPECT_TRUE(host::take_pending_files(*pending).empty());
}

TEST_F(PushFixture, eachPushSendsOneNullEventToEveryWindowAndTakeReturnsAllInArrivalOrder) {
    host::push_pending_files(app, {"/a/1.txt", "/a/2.txt"});
    host::push_pending_files(app, {"/b/3.txt", "/a/1.txt"});

    EXPECT_EQ(backend->requests, (Paths{"emit open-files null", "emit open-files null"}));
    EXPECT_EQ(host::take_pending_files(*pending), (Paths{"/a/1.txt", "/a/2.txt", "/b/3.txt", "/a/1.txt"}));
    EXPECT_TRUE(host::take_pending_files(*pending).empty());
}

TEST_F(PushFixture, eventGoesOutAfterThePathsAreQueuedAndTheLockIsFree) {
    // Inside the emit another thread must be able to take the queue at once; a lock still
    // held would keep it waiting until emit returned.
    std::optional<Paths> takenDuringEmit;
    backend->onEmit = [&] {
        auto taking = std::async(std::launch::async, [&] { return host::take_pending_files(*pending); });
        if (taking.wait_for(std::chrono::seconds(5)) == std::future_status::ready) takenDuringEmit = taking.get();
    };
    host::push_pending_files(app, {"/x.txt"});
    ASSERT_TRUE(takenDuringEmit.has_value()) << "the queue was still locked while the event went out";
    EXPECT_EQ(*takenDuringEmit, (Paths{"/x.txt"}));
}

TEST_F(PushFixture, failedEmitKeepsThePathsQueued) {
    backend->failRequests = true;
    host::push_pending_files(app, {"/x.txt"});
    EXPECT_EQ(backend->requests, (Paths{"emit open-files null"}));
    EXPECT_EQ(host::take_pending_files(*pending), (Paths{"/x.txt"}));
}

TEST_F(PushFixture, pushesFromManyThreadsLoseNothingAndKeepEachThreadsOrder) {
    constexpr int kThreads = 8, kPerThread = 500;
    std::vector<std::thread> threads;
    std::vector<Paths> taken;
    std::atomic<bool> done{false};
    std::thread taker([&] {
        while (!done) taken.push_back(host::take_pending_files(*pending));
    });
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i)
                host::push_pending_files(app, {std::to_string(t) + ":" + std::to_string(i)});
        });
    for (auto& th : threads) th.join();
    done = true;
    taker.join();
    taken.push_back(host::take_pending_files(*pending));

    std::vector<int> next(kThreads, 0);
    int total = 0;
    for (const auto& batch : taken)
        for (const auto& path : batch) {
            const int t = std::stoi(path.substr(0, path.find(':')));
            EXPECT_EQ(path, std::to_string(t) + ":" + std::to_string(next[t])) << "out of order";
            ++next[t];
            ++total;
        }
    EXPECT_EQ(total, kThreads * kPerThread);
    EXPECT_EQ(backend->requests.size(), static_cast<std::size_t>(kThreads * kPerThread));
}

}  // namespace
