#pragma once

#include <cstddef>
#include <functional>

namespace korvex {

enum class ThreadOutcome { Finished, NotCreated, Threw };

/// Runs `work` on a new thread with the given stack size and waits for it.
ThreadOutcome runOnThreadWithStack(std::size_t stackBytes, const std::function<void()>& work);

} // namespace korvex
