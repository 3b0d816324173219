#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace korvex {

enum class ThreadOutcome { Finished, NotCreated, Threw };

/// Runs `work` on a new thread with the given stack size and waits for it.
ThreadOutcome runOnThreadWithStack(std::size_t stackBytes, const std::function<void()>& work);

/// Names the calling thread for debuggers and system tools, as far as the system keeps names (Linux: 15
/// characters, a longer name is cut rather than refused).
void nameCurrentThread(const std::string& name);

/// The calling thread's name as the system reports it; empty when it has none.
std::string currentThreadName();

} // namespace korvex
