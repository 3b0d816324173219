#include "KeepAwake.h"

#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <string>
#include <system_error>

namespace korvex::power {

KeepAwakeWorker::KeepAwakeWorker(std::unique_ptr<PowerRequests> power) : m_power(std::move(power)) {
    try {
        m_thread = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        std::fprintf(stderr, "failed to spawn %s thread\n", kWorkerName);
        std::exit(101);
    }
    // Linux thread names hold 15 characters plus the terminator; anything longer is refused, not cut.
    const std::string shortName = std::string(kWorkerName).substr(0, 15);
    pthread_setname_np(m_thread.native_handle(), shortName.c_str());
}

KeepAwakeWorker::~KeepAwakeWorker() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

bool KeepAwakeWorker::send(bool enabled) {
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return false;
        m_queue.push_back(enabled ? 0 : 1);
    }
    m_wake.notify_one();
    return true;
}

void KeepAwakeWorker::run() {
    for (;;) {
        std::uint8_t request;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty())
                return;
            request = m_queue.front();
            m_queue.pop_front();
        }
        if (request == 0)
            m_power->holdAwake();
        else
            m_power->release();
    }
}

bool set_keep_awake(bool enabled) {
    // Never destroyed: the worker holds the machine's state for as long as the process runs.
    static KeepAwakeWorker* worker = new KeepAwakeWorker(systemPowerRequests());
    return worker->send(enabled);
}

} // namespace korvex::power
