#pragma once

#include "PowerRequests.h"

#include <cstdint>
#include <functional>

namespace korvex::power {

/// ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED: system and display stay on until released.
inline constexpr std::uint32_t kHoldAwakeState = 0x80000003;
/// ES_CONTINUOUS alone: back to the system's own idle rules.
inline constexpr std::uint32_t kReleaseState = 0x80000000;

/// The call that sets the calling thread's execution state (SetThreadExecutionState); it returns the previous
/// state, or 0 when it failed.
using ExecutionStateCall = std::function<std::uint32_t(std::uint32_t flags)>;

/// Windows' keep-awake through the given call. The state belongs to the thread that sets it, so only the one
/// long-lived keep-awake worker may use it. A failed call is ignored: the next request is applied as usual.
std::unique_ptr<PowerRequests> executionStatePowerRequests(ExecutionStateCall setState);

} // namespace korvex::power
