/*
 * Checks that keep-awake requests reach the power interface in order, on a named worker thread,
 * and that a failed start can be retried. The fake power object writes every call into a shared
 * Recorder under its mutex, and the tests poll that record because send returns before the call
 * has necessarily been made.
 */
#include "power/KeepAwake.h"

#include "lib/ContextThread.h"

#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

using namespace korvex::power;

namespace {
// Shared by the worker and the test thread. It is declared before the worker in each test, so it
// is destroyed after it and the fake's reference stays valid.
struct Recorder {
    std::mutex mutex;
    std::vector<std::string> calls;
    std::vector<std::string> threadNames;
};

class FakePower : public PowerRequests {
public:
    explicit FakePower(Recorder& r) : m_r(r) {}
    void holdAwake() override { note("hold"); }
    void release() override { note("release"); }

private:
    void note(const char* what) {
        // Read here because note runs on the thread that makes the power call, whose name is what
        // the test wants.
        const std::string name = korvex::currentThreadName();
        std::lock_guard lock(m_r.mutex);
        m_r.calls.push_back(what);
        m_r.threadNames.push_back(name);
    }
    Recorder& m_r;
};

// Looks up to 200 times, 5 ms apart, so it gives up after about a second. It then returns what has
// arrived, and the caller's comparison shows what is missing.
std::vector<std::string> waitForCalls(Recorder& r, std::size_t n) {
    for (int i = 0; i < 200; ++i) {
        {
            std::lock_guard lock(r.mutex);
            if (r.calls.size() >= n)
                return r.calls;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::lock_guard lock(r.mutex);
    return r.calls;
}
} // namespace

TEST(KeepAwake, RequestsApplyInOrderOnTheNamedWorker) {
    Recorder r;
    {
        auto started = KeepAwakeWorker::start(std::make_unique<FakePower>(r));
        ASSERT_TRUE(started);
        auto& worker = *started;
        // A release as the very first request still reaches the OS; repeated holds are each applied.
        for (bool enabled : {false, true, true, false, true})
            EXPECT_TRUE(worker.send(enabled));
        EXPECT_EQ(waitForCalls(r, 5), (std::vector<std::string>{"release", "hold", "hold", "release", "hold"}));
    }
    // The whole name where the system keeps it (Windows), its first 15 characters on Linux.
    for (const auto& name : r.threadNames) {
        EXPECT_GE(name.size(), 15u);
        EXPECT_EQ(std::string(kWorkerName).rfind(name, 0), 0u) << name;
    }
}

TEST(KeepAwake, ManySendersNeverLoseARequest) {
    Recorder r;
    auto started = KeepAwakeWorker::start(std::make_unique<FakePower>(r));
    ASSERT_TRUE(started);
    auto& worker = *started;
    std::vector<std::thread> windows;
    for (int w = 0; w < 4; ++w)
        windows.emplace_back([&] {
            for (int i = 0; i < 50; ++i)
                worker.send(i % 2 == 0);
        });
    for (auto& t : windows)
        t.join();
    // Sent after the joins, so it is queued behind the other requests: 4 threads times 50, plus
    // this one, makes 201.
    worker.send(false); // the last request of any window decides
    auto calls = waitForCalls(r, 201);
    ASSERT_EQ(calls.size(), 201u);
    EXPECT_EQ(calls.back(), "release");
}

TEST(KeepAwake, AWorkerThatCannotStartAnswersFalseAndTheNextRequestRetries) {
    Recorder r;
    int attempts = 0;
    KeepAwakeService service([&] {
        ++attempts;
        // The first start gets a thread launcher that throws, as the system does when it has no
        // threads left.
        if (attempts == 1)
            return KeepAwakeWorker::start(std::make_unique<FakePower>(r), [](std::function<void()>) -> std::thread {
                throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            });
        return KeepAwakeWorker::start(std::make_unique<FakePower>(r));
    });
    EXPECT_FALSE(service.request(true));
    EXPECT_TRUE(service.request(false));
    EXPECT_TRUE(service.request(true));
    EXPECT_EQ(attempts, 2); // started once it could, then kept
    // The request that failed is not replayed later: the first hold is absent from the record.
    EXPECT_EQ(waitForCalls(r, 2), (std::vector<std::string>{"release", "hold"}));
}
