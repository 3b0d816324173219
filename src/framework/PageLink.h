#pragma once

#include <QObject>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace korvex::framework {

/// The one way from any thread to one window's page. The page's documents are numbered: each document that starts
/// its bridge (a load, a reload, the reload after a renderer crash) gets a new number, and whatever was meant for an
/// earlier one (the answer to its call, a message on a channel it opened) is dropped instead of reaching its
/// successor, whose call and channel ids start over. A producer learns from a refused post that its document has
/// gone and stops. Once the window goes nothing is posted at all, so a worker thread never touches a window, or the
/// application, that no longer exists.
class PageLink : public std::enable_shared_from_this<PageLink> {
public:
    /// `receiver` lives on the main thread and is the context deliveries run in; the link must be closed before it
    /// is destroyed.
    static std::shared_ptr<PageLink> create(QObject* receiver);

    std::uint64_t document() const { return m_document.load(); }
    bool isCurrent(std::uint64_t document) const;

    /// Main thread: the page's current document has ended (a new one started, or its renderer died).
    std::uint64_t beginDocument();
    /// Main thread, before the receiver goes.
    void close();

    /// Any thread: runs `deliver` on the main thread, provided `document` is still the page's current one by then.
    /// False, with nothing posted, when it already is not.
    bool post(std::uint64_t document, std::function<void()> deliver);

private:
    explicit PageLink(QObject* receiver) : m_receiver(receiver) {}

    mutable std::mutex m_mutex;
    QObject* m_receiver; ///< null once closed; guarded by m_mutex
    std::atomic<std::uint64_t> m_document{0};
};

} // namespace korvex::framework
