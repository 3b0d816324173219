#include "TerminationEvents_win.h"
#include "TerminationSignals.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <utility>

namespace korvex::framework {

// Windows calls in on its own threads; the request is queued to the main thread, where the loop ends cleanly.
void onTerminationRequest(std::function<void()> handler) {
    QCoreApplication* app = QCoreApplication::instance();
    watchTerminationEvents([app, handler = std::move(handler)] {
        QMetaObject::invokeMethod(
            app,
            [handler] {
                static bool once = false;
                if (std::exchange(once, true))
                    QCoreApplication::quit(); // a second request does not wait for the pages
                else
                    handler();
            },
            Qt::QueuedConnection);
    });
}

} // namespace korvex::framework
