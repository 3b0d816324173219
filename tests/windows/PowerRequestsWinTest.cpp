/*
 * Checks that the keep-awake worker turns each request into an execution-state call made on its
 * own thread. In the first two tests a Recorder takes the place of the system call: the worker
 * appends to its list under a mutex while the test thread sends requests and polls for the
 * expected number of calls. The last test lets the real SetThreadExecutionState run and records
 * what it returned.
 */
#include "lib/ContextThread.h"
#include "power/KeepAwake.h"
#include "power/PowerRequests_win.h"

#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <windows.h>

using namespace korvex::power;

namespace {
struct Call {
    std::uint32_t flags;
    DWORD thread;
    std::string threadName;
};

struct Recorder {
    std::mutex mutex;
    std::vector<Call> calls;
    std::uint32_t answer = ES_CONTINUOUS;

    // The returned function holds a pointer to this Recorder, so the Recorder must outlive the
    // worker; each test therefore declares it first.
    ExecutionStateCall seam() {
        return [this](std::uint32_t flags) {
            std::lock_guard lock(mutex);
            calls.push_back({flags, ::GetCurrentThreadId(), korvex::currentThreadName()});
            return answer;
        };
    }
    // Polls up to 400 times, 5 ms apart, so about two seconds, then returns whatever has arrived;
    // callers must check the size before indexing. The lock is released before each sleep so the
    // worker can record.
    std::vector<Call> waitFor(std::size_t n) {
        for (int i = 0; i < 400; ++i) {
            {
                std::lock_guard lock(mutex);
                if (calls.size() >= n)
                    return calls;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::lock_guard lock(mutex);
        return calls;
    }
};
} // namespace

TEST(PowerRequestsWin, ExactFlagsFromTheOneNamedWorkerThread) {
    Recorder r;
    auto worker = KeepAwakeWorker::start(executionStatePowerRequests(r.seam()));
    ASSERT_TRUE(worker);
    for (bool enabled : {false, true, true, false})
        EXPECT_TRUE(worker->send(enabled));
    const auto calls = r.waitFor(4);
    ASSERT_EQ(calls.size(), 4u);
    // ES_CONTINUOUS alone releases the hold; ES_SYSTEM_REQUIRED (1) and ES_DISPLAY_REQUIRED (2)
    // added to it give 0x80000003. The repeated true must reach the system again rather than be
    // merged.
    const std::uint32_t expected[] = {0x80000000u, 0x80000003u, 0x80000003u, 0x80000000u};
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].flags, expected[i]) << i;
        // The execution state belongs to the calling thread: always the same one, never the caller's.
        EXPECT_EQ(calls[i].thread, calls[0].thread);
        EXPECT_NE(calls[i].thread, ::GetCurrentThreadId());
        EXPECT_EQ(calls[i].threadName, "korvex-power-worker");
    }
}

TEST(PowerRequestsWin, AFailedCallIsIgnoredAndTheNextIsApplied) {
    Recorder r;
    r.answer = 0; // SetThreadExecutionState's failure
    auto worker = KeepAwakeWorker::start(executionStatePowerRequests(r.seam()));
    ASSERT_TRUE(worker);
    EXPECT_TRUE(worker->send(true));
    EXPECT_TRUE(worker->send(false));
    const auto calls = r.waitFor(2);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].flags, 0x80000000u);
    EXPECT_TRUE(worker->send(true)); // the worker is still there
}

TEST(PowerRequestsWin, TheSystemCallHoldsAndReleasesOnTheWorker) {
    // The real call, watched: each answer is the state the worker's thread held before.
    Recorder r;
    std::vector<std::uint32_t> previous;
    auto worker = KeepAwakeWorker::start(executionStatePowerRequests([&](std::uint32_t flags) {
        const auto before = std::uint32_t(::SetThreadExecutionState(EXECUTION_STATE(flags)));
        // Both lists grow under one lock, so once waitFor sees two calls, previous also has two
        // elements.
        std::lock_guard lock(r.mutex);
        previous.push_back(before);
        r.calls.push_back({flags, ::GetCurrentThreadId(), {}});
        return before;
    }));
    ASSERT_TRUE(worker);
    worker->send(true);
    worker->send(false);
    ASSERT_EQ(r.waitFor(2).size(), 2u);
    std::lock_guard lock(r.mutex);
    EXPECT_EQ(previous[1] & kHoldAwakeState, kHoldAwakeState) << std::hex << previous[1];
}
