/*
 * Keeps Windows awake by passing execution-state flags to a callable, which systemPowerRequests
 * binds to SetThreadExecutionState. Windows tracks this state per thread, so hold and release must
 * come from the same, still running thread.
 */
#include "PowerRequests_win.h"

#include <windows.h>

namespace korvex::power {

// The build stops if either constant drifts from the flags in windows.h.
static_assert(kHoldAwakeState == (ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED));
static_assert(kReleaseState == ES_CONTINUOUS);

namespace {

class ExecutionStateRequests : public PowerRequests {
public:
    explicit ExecutionStateRequests(ExecutionStateCall setState) : m_setState(std::move(setState)) {}
    // ES_CONTINUOUS makes the state last until the next such call, so no periodic refresh is
    // needed.
    void holdAwake() override { m_setState(kHoldAwakeState); }
    void release() override { m_setState(kReleaseState); }

private:
    ExecutionStateCall m_setState;
};

} // namespace

std::unique_ptr<PowerRequests> executionStatePowerRequests(ExecutionStateCall setState) {
    return std::make_unique<ExecutionStateRequests>(std::move(setState));
}

std::unique_ptr<PowerRequests> systemPowerRequests() {
    return executionStatePowerRequests(
        [](std::uint32_t flags) { return std::uint32_t(::SetThreadExecutionState(EXECUTION_STATE(flags))); });
}

} // namespace korvex::power
