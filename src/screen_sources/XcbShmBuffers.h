#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>
#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace korvex::screen_sources {

/// Shared-memory segments the X server writes captured pictures into (MIT-SHM): five times faster than receiving
/// the pixels in a reply, and no copy afterwards.
///
/// A picture keeps its segment on loan until it is dropped, which may happen on another thread (the encoder's)
/// after the capture thread and its back end are gone; the loan therefore keeps this pool, and the pool the
/// connection, alive. At most a few segments exist: one being written, one waiting in the frame channel and one
/// being encoded.
class XcbShmBuffers : public std::enable_shared_from_this<XcbShmBuffers> {
public:
    struct Loan {
        xcb_shm_seg_t segment = 0;
        std::uint8_t* data = nullptr;
        std::size_t size = 0;
        std::shared_ptr<const void> token; ///< returns the segment to the pool when the last copy is dropped
    };

    /// Nothing when the server has no MIT-SHM.
    static std::shared_ptr<XcbShmBuffers> create(std::shared_ptr<xcb_connection_t> connection);
    ~XcbShmBuffers();

    XcbShmBuffers(const XcbShmBuffers&) = delete;
    XcbShmBuffers& operator=(const XcbShmBuffers&) = delete;

    /// A free segment of at least `bytes`. Nothing when all are on loan or the server refuses to attach one (a
    /// server on another machine or in another IPC namespace); the caller then captures without shared memory.
    std::optional<Loan> borrow(std::size_t bytes);

    /// False once attaching failed: the server cannot see our segments, so there is no point trying again.
    bool usable() const;

private:
    struct Segment {
        xcb_shm_seg_t id = 0;
        std::uint8_t* address = nullptr;
        std::size_t size = 0;
        bool onLoan = false;
    };

    explicit XcbShmBuffers(std::shared_ptr<xcb_connection_t> connection);
    std::unique_ptr<Segment> attach(std::size_t bytes);
    void detach(Segment& segment);
    void giveBack(Segment* segment);

    std::shared_ptr<xcb_connection_t> m_connection;
    mutable std::mutex m_mutex;
    std::vector<std::unique_ptr<Segment>> m_segments;
    bool m_usable = true;
};

} // namespace korvex::screen_sources
