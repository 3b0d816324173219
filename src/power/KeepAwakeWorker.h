#pragma once

#include "PowerRequests.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace korvex::power {

/// The thread's full name; Linux keeps 15 characters of it, Windows all.
inline constexpr const char* kWorkerName = "korvex-power-worker";

/// One worker thread that alone talks to the OS, fed by a first-in-first-out queue of one-byte requests
/// (0 = hold awake, 1 = release). Enqueueing never blocks, so the last request of any window wins.
class KeepAwakeWorker {
public:
    /// Starts a thread running `body`; throws std::system_error when the system refuses one.
    using ThreadStarter = std::function<std::thread(std::function<void()> body)>;

    /// The worker with its thread running, or nothing (after a message) when no thread could be started.
    static std::unique_ptr<KeepAwakeWorker> start(std::unique_ptr<PowerRequests> power,
                                                  const ThreadStarter& startThread = defaultThreadStarter());
    static ThreadStarter defaultThreadStarter();
    ~KeepAwakeWorker();

    /// Hands the request to the worker; false once the worker is gone.
    bool send(bool enabled);

private:
    explicit KeepAwakeWorker(std::unique_ptr<PowerRequests> power);
    void run();

    std::unique_ptr<PowerRequests> m_power;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::uint8_t> m_queue;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace korvex::power
