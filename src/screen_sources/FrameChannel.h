#pragma once

#include "screen_sources/Picture.h"

#include <condition_variable>
#include <mutex>
#include <optional>

namespace korvex::screen_sources {

/// The hand-over between a session's capture thread and its encoder thread: room for exactly one picture, so the
/// capture thread waits while the encoder is busy and a session never queues stale frames.
///
/// Either side may close its end at any time; the other side's wait then ends. Shared by the two threads through a
/// shared_ptr, so it lives until both have left.
class FrameChannel {
public:
    /// Puts a picture in, waiting while one is already there. False (and the picture dropped) once the receiving
    /// end is closed.
    bool send(Picture picture);
    /// Takes the picture out, waiting for one. Nothing once the sending end is closed and no picture is left.
    std::optional<Picture> receive();

    void closeSender();
    void closeReceiver();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<Picture> m_slot;
    bool m_senderClosed = false;
    bool m_receiverClosed = false;
};

} // namespace korvex::screen_sources
