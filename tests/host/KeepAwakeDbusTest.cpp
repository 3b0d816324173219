// Keep-awake against a stand-in of the desktop's screen-saver service on a private session bus (the test runs
// under dbus-run-session): hold and release reach the bus in order, from the one named worker thread.
#include "power/KeepAwake.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <gtest/gtest.h>
#include <pthread.h>

using namespace korvex::power;

class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    QStringList calls;

public slots:
    uint Inhibit(const QString& application, const QString& reason) {
        calls << QStringLiteral("Inhibit:%1:%2").arg(application, reason);
        return ++m_cookie;
    }
    void UnInhibit(uint cookie) { calls << QStringLiteral("UnInhibit:%1").arg(cookie); }

private:
    uint m_cookie = 40;
};

TEST(KeepAwakeDbus, HoldAndReleaseReachTheScreenSaverInOrder) {
    auto bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected()) << "run under dbus-run-session";
    FakeScreenSaver saver;
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
    ASSERT_TRUE(
        bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &saver, QDBusConnection::ExportAllSlots));

    auto worker = KeepAwakeWorker::start(systemPowerRequests());
    ASSERT_TRUE(worker);
    // A release first is harmless; a repeated hold keeps the one inhibitor.
    for (bool enabled : {false, true, true, false, true, false})
        ASSERT_TRUE(worker->send(enabled));

    QElapsedTimer t;
    t.start();
    while (saver.calls.size() < 4 && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(saver.calls, (QStringList{"Inhibit:Korvex:In a voice room", "UnInhibit:41",
                                        "Inhibit:Korvex:In a voice room", "UnInhibit:42"}));
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include "KeepAwakeDbusTest.moc"
