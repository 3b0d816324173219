/*
 * Lends shared-memory segments to callers and takes them back when the last copy of a loan's token
 * is dropped. A loan starts in borrow(), which reuses a free segment or attaches a new one, and
 * ends in giveBack(), run by the token's deleter on whichever thread drops it. One mutex guards
 * the segment list, the loan flags and m_usable.
 */
#include "screen_sources/XcbShmBuffers.h"

#include <algorithm>
#include <cstdlib>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace korvex::screen_sources {

namespace {
constexpr std::size_t kMaxSegments = 4;
} // namespace

std::shared_ptr<XcbShmBuffers> XcbShmBuffers::create(std::shared_ptr<xcb_connection_t> connection) {
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection.get(), &xcb_shm_id);
    if (!extension || !extension->present)
        return nullptr;
    // A round trip to the server: no reply means no pool. The reply is malloc'ed by xcb and has to
    // be freed, unlike the extension data above, which belongs to the connection.
    xcb_shm_query_version_reply_t* version =
        xcb_shm_query_version_reply(connection.get(), xcb_shm_query_version(connection.get()), nullptr);
    if (!version)
        return nullptr;
    std::free(version);
    return std::shared_ptr<XcbShmBuffers>(new XcbShmBuffers(std::move(connection)));
}

XcbShmBuffers::XcbShmBuffers(std::shared_ptr<xcb_connection_t> connection) : m_connection(std::move(connection)) {}

XcbShmBuffers::~XcbShmBuffers() {
    // Loans hold the pool, so none is outstanding here.
    for (auto& segment : m_segments)
        detach(*segment);
    // Detach requests are only queued until now, and the connection may live on in other hands.
    xcb_flush(m_connection.get());
}

bool XcbShmBuffers::usable() const {
    std::lock_guard lock(m_mutex);
    return m_usable;
}

std::optional<XcbShmBuffers::Loan> XcbShmBuffers::borrow(std::size_t bytes) {
    std::lock_guard lock(m_mutex);
    if (!m_usable)
        return std::nullopt;

    Segment* chosen = nullptr;
    // The first free segment that fits is taken, even if a later one fits more closely.
    for (auto& segment : m_segments) {
        if (!segment->onLoan && segment->size >= bytes) {
            chosen = segment.get();
            break;
        }
    }
    if (!chosen) {
        // A free segment that is too small (the window grew) makes room for a bigger one.
        const auto small = std::find_if(m_segments.begin(), m_segments.end(), [](const auto& s) { return !s->onLoan; });
        // Dropping one before the limit check lets a full pool still grow: with four segments, one
        // free but too small, three remain and the new one makes four. With all four on loan, the
        // caller gets nothing.
        if (small != m_segments.end()) {
            detach(**small);
            m_segments.erase(small);
        }
        if (m_segments.size() >= kMaxSegments)
            return std::nullopt;
        auto segment = attach(bytes);
        if (!segment) {
            // Stays false for the life of the pool, so later calls return at once.
            m_usable = false;
            return std::nullopt;
        }
        chosen = segment.get();
        m_segments.push_back(std::move(segment));
    }

    chosen->onLoan = true;
    Loan loan;
    loan.segment = chosen->id;
    loan.data = chosen->address;
    loan.size = chosen->size;
    // The raw pointer stays valid because the vector holds unique_ptrs, so growing it moves no
    // Segment, and segments on loan are not erased.
    loan.token = std::shared_ptr<const void>(
        chosen->address, [pool = shared_from_this(), chosen](const void*) { pool->giveBack(chosen); });
    return loan;
}

std::unique_ptr<XcbShmBuffers::Segment> XcbShmBuffers::attach(std::size_t bytes) {
    const int shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (shmid < 0)
        return nullptr;
    void* address = shmat(shmid, nullptr, 0);
    // shmat reports failure as -1, not as null.
    if (address == reinterpret_cast<void*>(-1)) {
        shmctl(shmid, IPC_RMID, nullptr);
        return nullptr;
    }
    auto segment = std::make_unique<Segment>();
    segment->id = xcb_generate_id(m_connection.get());
    segment->address = static_cast<std::uint8_t*>(address);
    segment->size = bytes;
    // Waits for the server's answer, so the removal below cannot overtake its attach.
    xcb_generic_error_t* error =
        xcb_request_check(m_connection.get(), xcb_shm_attach_checked(m_connection.get(), segment->id, shmid, 0));
    // Marked for removal right away: it then disappears once both this process and the server have let go, even if
    // this process is killed.
    shmctl(shmid, IPC_RMID, nullptr);
    if (error) {
        std::free(error);
        shmdt(address);
        return nullptr;
    }
    return segment;
}

void XcbShmBuffers::detach(Segment& segment) {
    xcb_shm_detach(m_connection.get(), segment.id);
    shmdt(segment.address);
}

void XcbShmBuffers::giveBack(Segment* segment) {
    std::lock_guard lock(m_mutex);
    segment->onLoan = false;
}

} // namespace korvex::screen_sources
