#pragma once

#include "KeepAwakeWorker.h"

#include <functional>
#include <memory>
#include <mutex>

namespace korvex::power {

/// The process-wide keep-awake: the worker is started by the first request of any window and lives as long as
/// the process. When it cannot be started the request answers false and the next request tries again.
class KeepAwakeService {
public:
    using WorkerFactory = std::function<std::unique_ptr<KeepAwakeWorker>()>;
    explicit KeepAwakeService(WorkerFactory factory) : m_factory(std::move(factory)) {}

    bool request(bool enabled);

private:
    std::mutex m_mutex;
    WorkerFactory m_factory;
    std::unique_ptr<KeepAwakeWorker> m_worker;
};

/// The host command's body.
bool setKeepAwake(bool enabled);

} // namespace korvex::power
