#pragma once

#include "PowerRequests.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace korvex::power {

/// The thread's full name; the kernel keeps 15 characters of it.
inline constexpr const char* kWorkerName = "korvex-power-worker";

/// One worker thread that alone talks to the OS, fed by a first-in-first-out queue of one-byte requests
/// (0 = hold awake, 1 = release). Enqueueing never blocks, so the last request of any window wins.
class KeepAwakeWorker {
public:
    explicit KeepAwakeWorker(std::unique_ptr<PowerRequests> power);
    ~KeepAwakeWorker();

    /// Hands the request to the worker; false once the worker is gone.
    bool send(bool enabled);

private:
    void run();

    std::unique_ptr<PowerRequests> m_power;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::uint8_t> m_queue;
    bool m_stopping = false;
    std::thread m_thread;
};

/// The host command's body: the process-wide worker is started by the first call of any window and lives
/// as long as the process.
bool set_keep_awake(bool enabled);

} // namespace korvex::power
