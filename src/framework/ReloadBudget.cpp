/*
 * Limits reloads within a sliding time window by remembering when each was granted; refusals are
 * not recorded.
 */
#include "ReloadBudget.h"

namespace korvex::framework {

bool ReloadBudget::take(Clock::time_point now) {
    while (!m_taken.empty() && now - m_taken.front() >= m_window)
        m_taken.pop_front();
    if (m_taken.size() >= m_reloads)
        return false;
    m_taken.push_back(now);
    return true;
}

} // namespace korvex::framework
