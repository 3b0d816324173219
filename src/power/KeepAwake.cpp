#include "KeepAwake.h"

namespace korvex::power {

bool KeepAwakeService::request(bool enabled) {
    std::lock_guard lock(m_mutex);
    if (!m_worker)
        m_worker = m_factory();
    return m_worker && m_worker->send(enabled);
}

bool setKeepAwake(bool enabled) {
    // Never destroyed: the worker holds the machine's state for as long as the process runs.
    static auto* service = new KeepAwakeService([] { return KeepAwakeWorker::start(systemPowerRequests()); });
    return service->request(enabled);
}

} // namespace korvex::power
