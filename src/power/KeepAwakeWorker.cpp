/*
 * Carries keep-awake requests from any thread to a single worker that makes the OS calls. send
 * queues under the mutex and wakes run, which takes requests out in order; the destructor sets the
 * stop flag, wakes the thread and joins it.
 */
#include "KeepAwakeWorker.h"

#include "lib/ContextThread.h"

#include <cstdio>
#include <system_error>

namespace korvex::power {

KeepAwakeWorker::KeepAwakeWorker(std::unique_ptr<PowerRequests> power) : m_power(std::move(power)) {}

KeepAwakeWorker::ThreadStarter KeepAwakeWorker::defaultThreadStarter() {
    return [](std::function<void()> body) { return std::thread(std::move(body)); };
}

std::unique_ptr<KeepAwakeWorker> KeepAwakeWorker::start(std::unique_ptr<PowerRequests> power,
                                                        const ThreadStarter& startThread) {
    std::unique_ptr<KeepAwakeWorker> worker(new KeepAwakeWorker(std::move(power)));
    try {
        // The raw pointer stays valid when the unique_ptr is moved, and the destructor joins the
        // thread before the object goes.
        worker->m_thread = startThread([w = worker.get()] { w->run(); });
    } catch (const std::system_error&) {
        std::fprintf(stderr, "failed to spawn %s thread\n", kWorkerName);
        return nullptr;
    }
    return worker;
}

KeepAwakeWorker::~KeepAwakeWorker() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    // Not joinable when start failed to get a thread.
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
    nameCurrentThread(kWorkerName);
    for (;;) {
        std::uint8_t request;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            // Stopping alone does not end the loop: requests already queued are carried out first.
            if (m_queue.empty())
                return;
            request = m_queue.front();
            m_queue.pop_front();
        }
        // Runs outside the lock, so a slow OS call does not hold up send.
        if (request == 0)
            m_power->holdAwake();
        else
            m_power->release();
    }
}

} // namespace korvex::power
