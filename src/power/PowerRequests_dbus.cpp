// Linux desktops take "stay awake" through two inhibitors: the session's screen saver (display) and the
// login manager (sleep and idle). Either may be missing; each is held and released on its own.
#include "PowerRequests.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <optional>
#include <unistd.h>

namespace korvex::power {

namespace {

constexpr const char* kWho = "Korvex";
constexpr const char* kWhy = "In a voice room";

// Calls wait for the D-Bus reply, so the object is best driven from a thread that may block, as
// KeepAwakeWorker's does.
class DbusPowerRequests : public PowerRequests {
public:
    void holdAwake() override {
        // Each inhibitor is requested only while not held. Repeated holds therefore do not stack
        // up, one release is enough, and a later hold retries just the one that failed before.
        if (!m_screenSaverCookie) {
            QDBusInterface saver(QStringLiteral("org.freedesktop.ScreenSaver"),
                                 QStringLiteral("/org/freedesktop/ScreenSaver"),
                                 QStringLiteral("org.freedesktop.ScreenSaver"), QDBusConnection::sessionBus());
            QDBusReply<uint> cookie =
                saver.call(QStringLiteral("Inhibit"), QString::fromLatin1(kWho), QString::fromLatin1(kWhy));
            // With no screen saver service the reply is invalid and the cookie stays empty.
            if (cookie.isValid())
                m_screenSaverCookie = cookie.value();
        }
        if (m_sleepLock < 0) {
            QDBusInterface login(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                                 QStringLiteral("org.freedesktop.login1.Manager"), QDBusConnection::systemBus());
            QDBusReply<QDBusUnixFileDescriptor> fd =
                login.call(QStringLiteral("Inhibit"), QStringLiteral("sleep:idle"), QString::fromLatin1(kWho),
                           QString::fromLatin1(kWhy), QStringLiteral("block"));
            // The reply's descriptor object closes its own descriptor when destroyed, which would
            // end the inhibitor at once; the duplicate keeps it alive. If dup fails it returns -1,
            // which again reads as not held.
            if (fd.isValid() && fd.value().isValid())
                m_sleepLock = ::dup(fd.value().fileDescriptor());
        }
    }

    void release() override {
        if (m_screenSaverCookie) {
            QDBusInterface saver(QStringLiteral("org.freedesktop.ScreenSaver"),
                                 QStringLiteral("/org/freedesktop/ScreenSaver"),
                                 QStringLiteral("org.freedesktop.ScreenSaver"), QDBusConnection::sessionBus());
            // The service finds the inhibitor by the cookie it gave out. The cookie is forgotten
            // whatever the reply, so the next hold asks for a new one.
            saver.call(QStringLiteral("UnInhibit"), *m_screenSaverCookie);
            m_screenSaverCookie.reset();
        }
        if (m_sleepLock >= 0) {
            ::close(m_sleepLock); // the login manager drops the inhibitor when its descriptor closes
            m_sleepLock = -1;
        }
    }

private:
    // Optional rather than a reserved number, since the service chooses the cookie's value.
    std::optional<uint> m_screenSaverCookie;
    // An owned descriptor, or -1 when no lock is held; 0 is a valid descriptor, hence the tests
    // against zero.
    int m_sleepLock = -1;
};

} // namespace

std::unique_ptr<PowerRequests> systemPowerRequests() {
    return std::make_unique<DbusPowerRequests>();
}

} // namespace korvex::power
