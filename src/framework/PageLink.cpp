#include "PageLink.h"

namespace korvex::framework {

std::shared_ptr<PageLink> PageLink::create(QObject* receiver) {
    return std::shared_ptr<PageLink>(new PageLink(receiver));
}

bool PageLink::isCurrent(std::uint64_t document) const {
    std::lock_guard lock(m_mutex);
    return m_receiver && m_document.load() == document;
}

std::uint64_t PageLink::beginDocument() {
    std::lock_guard lock(m_mutex);
    return m_document.fetch_add(1) + 1;
}

void PageLink::close() {
    std::lock_guard lock(m_mutex);
    m_receiver = nullptr;
    m_document.fetch_add(1);
}

// Posting under the lock is what makes this safe from any thread: close() takes the same lock before the receiver is
// destroyed, so a post either lands while the receiver exists (and Qt drops it if the receiver goes first) or sees the
// link closed and touches nothing.
bool PageLink::post(std::uint64_t document, std::function<void()> deliver) {
    std::lock_guard lock(m_mutex);
    if (!m_receiver || m_document.load() != document)
        return false;
    QMetaObject::invokeMethod(
        m_receiver,
        [self = shared_from_this(), document, deliver = std::move(deliver)] {
            if (self->isCurrent(document))
                deliver();
        },
        Qt::QueuedConnection);
    return true;
}

} // namespace korvex::framework
