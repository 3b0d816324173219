#include "TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace korvex::framework {

namespace {
int g_pipe[2] = {-1, -1};

extern "C" void writeSignal(int sig) {
    const char byte = char(sig);
    [[maybe_unused]] auto n = ::write(g_pipe[1], &byte, 1);
}
} // namespace

// A signal handler may only do async-signal-safe work; it writes one byte and the loop does the rest.
void onTerminationRequest(std::function<void()> handler) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [handler = std::move(handler)] {
        char byte;
        [[maybe_unused]] auto n = ::read(g_pipe[0], &byte, 1);
        static bool once = false;
        if (std::exchange(once, true))
            QCoreApplication::quit(); // a second request does not wait for the pages
        else
            handler();
    });
    struct sigaction sa {};
    sa.sa_handler = writeSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
}

} // namespace korvex::framework
