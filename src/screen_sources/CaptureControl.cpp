#include "screen_sources/CaptureControl.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace korvex::screen_sources {

namespace {

/// The capture flag: clear when the process starts, read by both threads of a session before each round.
std::atomic<bool> s_captureActive{false};
/// The number of the session allowed to stream; 0 before the first start.
std::atomic<std::uint64_t> s_currentSession{0};

struct Coordination {
    std::mutex mutex;
    std::condition_variable wake;
};

// Never destroyed: a detached thread may wait on it, or send under it, after main() has returned.
Coordination& coordination() {
    static Coordination* instance = new Coordination;
    return *instance;
}

bool current(std::uint64_t session) {
    return s_captureActive.load() && s_currentSession.load() == session;
}

} // namespace

std::uint64_t CaptureControl::beginSession(std::chrono::milliseconds pause) {
    Coordination& c = coordination();
    std::uint64_t session = 0;
    {
        std::lock_guard lock(c.mutex);
        session = s_currentSession.load() + 1;
        s_currentSession.store(session);
        s_captureActive.store(false);
    }
    c.wake.notify_all();
    std::this_thread::sleep_for(pause);
    s_captureActive.store(true);
    return session;
}

void CaptureControl::stop() {
    Coordination& c = coordination();
    {
        std::lock_guard lock(c.mutex);
        s_captureActive.store(false);
    }
    c.wake.notify_all();
}

bool CaptureControl::isCurrent(std::uint64_t session) {
    return current(session);
}

bool CaptureControl::sendIfCurrent(std::uint64_t session, const framework::Channel& channel,
                                   const framework::Json& message) {
    std::lock_guard lock(coordination().mutex);
    return current(session) && channel.send(message);
}

bool CaptureControl::sendTextIfCurrent(std::uint64_t session, const framework::Channel& channel,
                                       const std::string& text) {
    std::lock_guard lock(coordination().mutex);
    return current(session) && channel.sendText(text);
}

bool CaptureControl::sleepUntil(std::uint64_t session, Clock::time_point deadline) {
    Coordination& c = coordination();
    std::unique_lock lock(c.mutex);
    c.wake.wait_until(lock, deadline, [session] { return !current(session); });
    return current(session);
}

bool CaptureControl::flag() {
    return s_captureActive.load();
}

} // namespace korvex::screen_sources
