#pragma once

#include "framework/Invoke.h"

#include <chrono>
#include <cstdint>

namespace korvex::screen_sources {

/// The process-wide state every capture session and command shares: the capture flag, and the number of the session
/// that may currently stream.
///
/// Clearing the flag alone cannot end an earlier session in time: its capture thread may be sleeping out a frame
/// interval of up to a second, or its encoder may be half-way through a frame, when the next start sets the flag
/// again. So each start also takes a new session number, and a session streams only while the flag is set and its
/// number is the current one. Frames are sent under the same lock that moves the number on, so once a start has
/// returned no earlier session can send another frame.
///
/// Detached session threads may still run while the process exits and destroys its static objects. The flag and the
/// number are plain atomics (nothing to destroy); the lock and the wake-up live in an object that is deliberately
/// never destroyed.
class CaptureControl {
public:
    using Clock = std::chrono::steady_clock;

    /// Ends any running session (flag cleared, `pause`, flag set) and returns the new session's number.
    static std::uint64_t beginSession(std::chrono::milliseconds pause);
    /// Clears the flag; running sessions leave at their next check.
    static void stop();

    /// True while the session may go on: the flag is set and no later session has begun.
    static bool isCurrent(std::uint64_t session);
    /// Sends `message` only while the session is current. False when it is not, or when the send fails.
    static bool sendIfCurrent(std::uint64_t session, const framework::Channel& channel, const framework::Json& message);
    /// The same for a message already written as JSON text.
    static bool sendTextIfCurrent(std::uint64_t session, const framework::Channel& channel, const std::string& text);
    /// Sleeps until `deadline` unless the session stops being current first; returns isCurrent(session).
    static bool sleepUntil(std::uint64_t session, Clock::time_point deadline);

    static bool flag();
};

} // namespace korvex::screen_sources
