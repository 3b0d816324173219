/*
 * One mutex guards the slot and both closed flags, and each change to them wakes the single
 * condition variable on which both sides wait.
 */
#include "screen_sources/FrameChannel.h"

namespace korvex::screen_sources {

bool FrameChannel::send(Picture picture) {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_receiverClosed || !m_slot; });
    // closeReceiver() also empties the slot, so the wait can end with room but no taker.
    if (m_receiverClosed)
        return false;
    m_slot = std::move(picture);
    m_changed.notify_all();
    return true;
}

std::optional<Picture> FrameChannel::receive() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_slot || m_senderClosed; });
    std::optional<Picture> picture = std::move(m_slot);
    // A moved-from optional still holds a value; without the reset, send() would go on waiting.
    m_slot.reset();
    m_changed.notify_all();
    return picture;
}

void FrameChannel::closeSender() {
    std::lock_guard lock(m_mutex);
    m_senderClosed = true;
    m_changed.notify_all();
}

void FrameChannel::closeReceiver() {
    std::lock_guard lock(m_mutex);
    m_receiverClosed = true;
    // A picture left in the slot would hold its buffer until the capture thread also left.
    m_slot.reset();
    m_changed.notify_all();
}

} // namespace korvex::screen_sources
