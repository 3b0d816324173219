/*
 * Checks that the first process to claim a socket path stays up, and that later ones pass it their
 * arguments and leave. The test binary plays both parts: it starts itself with --second-instance,
 * and main then goes into the plugin instead of the tests. The child's exit code carries the
 * outcome, 0 for a hand-over and 42 when the child became the first instance itself. Each test
 * puts its socket in a temporary directory of its own, so the tests cannot meet each other.
 */
#include "framework/SingleInstance.h"
#include "framework/Runtime.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using korvex::framework::Runtime;
using korvex::framework::SingleInstancePlugin;

namespace {
// Path of this executable, which startSecond launches. main sets it after creating the application
// object, because applicationFilePath needs one.
QString g_self;

// Runs the plugin as a separate process would and reports its exit code (0 = handed over).
int runSecondInstance(const QString& server) {
    // An empty result from initialize means that this process is now the first instance; it is
    // reported as 42 to keep it apart from the 0 of a hand-over.
    Runtime runtime(Runtime::Options{});
    SingleInstancePlugin plugin(server, nullptr);
    auto code = plugin.initialize(runtime);
    return code ? *code : 42;
}

// Returns without waiting for the child, and the caller owns the process object. The working
// directory is fixed so that the one handed over can be compared with a known value.
QProcess* startSecond(const QString& server, const QStringList& extra) {
    auto* p = new QProcess;
    p->setWorkingDirectory(QDir::tempPath());
    p->start(g_self, QStringList{"--second-instance", server} + extra);
    return p;
}
} // namespace

TEST(SingleInstance, SecondStartHandsOverItsArgumentsAndExitsZero) {
    QTemporaryDir dir;
    const QString server = dir.filePath("instance.sock");
    Runtime runtime(Runtime::Options{});
    QStringList receivedArgs;
    QString receivedCwd;
    int callbacks = 0;
    SingleInstancePlugin first(server, [&](Runtime&, const QStringList& args, const QString& cwd) {
        ++callbacks;
        receivedArgs = args;
        receivedCwd = cwd;
    });
    ASSERT_FALSE(first.initialize(runtime).has_value());

    std::unique_ptr<QProcess> second(startSecond(server, {"--room", "x"}));
    // This wait blocks the thread without running its event loop, so the child must be able to
    // hand over and exit before the callback has run here.
    ASSERT_TRUE(second->waitForFinished(10000));
    EXPECT_EQ(second->exitCode(), 0);

    QElapsedTimer t;
    t.start();
    // The callback arrives through the event loop. The limit of 5 seconds turns a lost hand-over
    // into a failed count instead of a hang.
    while (callbacks == 0 && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(receivedArgs.contains("--room"));
    // QDir compares directories rather than text, so two spellings of the same path count as
    // equal.
    EXPECT_EQ(QDir(receivedCwd), QDir(QDir::tempPath()));
}

TEST(SingleInstance, StaleSocketFromAKilledProcessIsReclaimed) {
    QTemporaryDir dir;
    const QString server = dir.filePath("instance.sock");
    {
        QFile stale(server);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    } // what kill -9 leaves behind
    Runtime runtime(Runtime::Options{});
    SingleInstancePlugin first(server, nullptr);
    EXPECT_FALSE(first.initialize(runtime).has_value());

    // An empty result from initialize alone would not show that the path works again; a second
    // start that exits with 0 does.
    std::unique_ptr<QProcess> second(startSecond(server, {}));
    ASSERT_TRUE(second->waitForFinished(10000));
    EXPECT_EQ(second->exitCode(), 0);
}

TEST(SingleInstance, ReleasedInstanceLetsTheNextStartBecomeFirst) {
    QTemporaryDir dir;
    const QString server = dir.filePath("instance.sock");
    Runtime runtime(Runtime::Options{});
    SingleInstancePlugin first(server, nullptr);
    ASSERT_FALSE(first.initialize(runtime).has_value());
    // The plugin object stays alive until the end of the test, so it is release, not the
    // destructor, that must give up the path.
    first.release();

    std::unique_ptr<QProcess> next(startSecond(server, {}));
    ASSERT_TRUE(next->waitForFinished(10000));
    EXPECT_EQ(next->exitCode(), 42); // it became the first instance itself
}

TEST(SingleInstance, SimultaneousStartsLeaveOne) {
    QTemporaryDir dir;
    const QString server = dir.filePath("instance.sock");
    // Each child stays up briefly as "first" only if nobody answered; exactly one must say 42.
    std::vector<std::unique_ptr<QProcess>> starts;
    // No start waits for the one before, so the claims can overlap. Without --hold the winner
    // could exit before the last child had looked, and two children would report 42.
    for (int i = 0; i < 3; ++i)
        starts.emplace_back(startSecond(server, {"--hold"}));
    int firsts = 0, handovers = 0;
    for (auto& p : starts) {
        ASSERT_TRUE(p->waitForFinished(20000));
        (p->exitCode() == 42 ? firsts : handovers)++;
    }
    EXPECT_EQ(firsts, 1);
    EXPECT_EQ(handovers, 2);
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    g_self = QCoreApplication::applicationFilePath();
    const QStringList args = app.arguments();
    // Decided before googletest is initialised, so a child process never runs the tests itself.
    if (args.size() >= 3 && args[1] == "--second-instance") {
        if (args.contains("--hold")) {
            // Act as a long-lived first instance for a moment so the others can find it.
            Runtime runtime(Runtime::Options{});
            SingleInstancePlugin plugin(args[2], nullptr);
            auto code = plugin.initialize(runtime);
            if (code)
                return *code;
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < 1500)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            return 42;
        }
        return runSecondInstance(args[2]);
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
