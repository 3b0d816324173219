#pragma once

// A page channel for tests: records every message the host sends, parsed back from the JSON text exactly as the
// page would receive it, and can play a window that has gone by refusing sends after a number of them.

#include "framework/Invoke.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace korvex::screen_sources::test {

class RecordingChannel {
public:
    /// `acceptSends`: how many sends succeed before the window "goes"; negative: all of them.
    explicit RecordingChannel(int acceptSends = -1) : m_state(std::make_shared<State>()) {
        m_state->acceptSends = acceptSends;
    }

    framework::Channel channel(std::uint32_t id = 7) const {
        return framework::Channel(id, [state = m_state](const std::string& text) {
            std::lock_guard lock(state->mutex);
            const bool accepted = state->acceptSends < 0 || int(state->accepted.size()) < state->acceptSends;
            auto message = framework::Json::parse(text);
            (accepted ? state->accepted : state->refused).push_back(message);
            state->changed.notify_all();
            return accepted;
        });
    }

    std::vector<framework::Json> accepted() const {
        std::lock_guard lock(m_state->mutex);
        return m_state->accepted;
    }
    std::vector<framework::Json> refused() const {
        std::lock_guard lock(m_state->mutex);
        return m_state->refused;
    }
    /// Every send attempt: accepted ones, then the refused ones (refusal only ever follows acceptance).
    std::vector<framework::Json> attempts() const {
        std::lock_guard lock(m_state->mutex);
        auto all = m_state->accepted;
        all.insert(all.end(), m_state->refused.begin(), m_state->refused.end());
        return all;
    }

    std::size_t frameCount() const {
        std::lock_guard lock(m_state->mutex);
        std::size_t n = 0;
        for (const auto& m : m_state->accepted)
            n += m.value("event", "") == "frame";
        return n;
    }

    /// Waits, with a generous bound so a fault fails the test instead of hanging it, until `done` holds.
    bool waitUntil(const std::function<bool(const std::vector<framework::Json>& attempts)>& done,
                   std::chrono::seconds limit = std::chrono::seconds(10)) const {
        std::unique_lock lock(m_state->mutex);
        return m_state->changed.wait_for(lock, limit, [&] {
            auto all = m_state->accepted;
            all.insert(all.end(), m_state->refused.begin(), m_state->refused.end());
            return done(all);
        });
    }
    bool waitFrames(std::size_t count) const {
        return waitUntil([count](const auto& all) {
            std::size_t n = 0;
            for (const auto& m : all)
                n += m.value("event", "") == "frame";
            return n >= count;
        });
    }
    bool waitEnded() const {
        return waitUntil([](const auto& all) {
            for (const auto& m : all)
                if (m.value("event", "") == "ended")
                    return true;
            return false;
        });
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        int acceptSends = -1;
        std::vector<framework::Json> accepted;
        std::vector<framework::Json> refused;
    };
    std::shared_ptr<State> m_state;
};

} // namespace korvex::screen_sources::test
