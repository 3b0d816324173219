#pragma once

#include <chrono>
#include <cstddef>
#include <deque>

namespace korvex::framework {

/// How often a window reloads a page whose renderer died: a few times within a window of time, so a page that
/// crashes on every load is not reloaded forever (spending a core and flashing the window), while a rare crash is
/// recovered without the user noticing.
class ReloadBudget {
public:
    using Clock = std::chrono::steady_clock;

    ReloadBudget(std::size_t reloads, Clock::duration window) : m_reloads(reloads), m_window(window) {}

    /// Spends one reload at `now`; false when the window's reloads are used up.
    bool take(Clock::time_point now);

private:
    std::size_t m_reloads;
    Clock::duration m_window;
    std::deque<Clock::time_point> m_taken;
};

} // namespace korvex::framework
