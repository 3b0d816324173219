/*
 * Starts an Xvfb server as a child process and learns its display number through a pipe. start
 * finds the program, forks, and has the child exec with the pipe's write end on descriptor 3,
 * while the parent waits for a full line. That line yields an XvfbProcess owning the child's pid;
 * a timeout or early end of the pipe stops and reaps the child and yields an error.
 */
#include "support/XvfbProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace korvex::test {

namespace {

constexpr int kStartTimeoutMs = 20000;

std::string findProgram(const char* name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // The bound is inclusive so a trailing colon still yields its empty entry, tried as ".": with
    // "/bin:" start becomes 5, which equals the size.
    while (start <= dirs.size()) {
        const std::size_t end = dirs.find(':', start);
        const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::filesystem::path candidate = std::filesystem::path(dir.empty() ? "." : dir) / name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return {};
}

} // namespace

Result<std::unique_ptr<XvfbProcess>> XvfbProcess::start(std::uint32_t width, std::uint32_t height) {
    const std::string program = findProgram("Xvfb");
    if (program.empty())
        return Unexpected(std::string("Xvfb is not installed (Debian package xvfb)"));

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return Unexpected(std::string("pipe: ") + std::strerror(errno));

    // Everything the child needs is prepared before fork: between fork and exec only async-signal-safe calls.
    const std::string fd = "3";
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<const char*> argv = {program.c_str(), "-displayfd", fd.c_str(), "-screen",  "0",
                                     screen.c_str(),  "-nolisten",  "tcp",      "-noreset", nullptr};
    // Taken before fork for the child to compare: had the parent died before prctl ran, no death
    // signal would follow, and the changed getppid is the sign to exit.
    const pid_t parent = ::getpid();

    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return Unexpected(std::string("fork: ") + std::strerror(errno));
    }
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(127);
        // The server reports on descriptor 3; dup2 clears close-on-exec on the copy, but does nothing when the pipe
        // already is descriptor 3.
        if (fds[1] == 3)
            ::fcntl(3, F_SETFD, 0);
        else
            ::dup2(fds[1], 3);
        const int devNull = ::open("/dev/null", O_WRONLY);
        if (devNull >= 0) {
            ::dup2(devNull, 1);
            ::dup2(devNull, 2);
        }
        ::execv(argv[0], const_cast<char* const*>(argv.data()));
        ::_exit(127);
    }
    ::close(fds[1]);

    // The server writes the display number and a newline once it is ready.
    std::string number;
    pollfd waitFor{fds[0], POLLIN, 0};
    // The number may arrive in pieces, so reading goes on until the newline. A child that exits
    // early shows up as end of file, which needs the parent's own write end closed first.
    while (number.find('\n') == std::string::npos) {
        if (::poll(&waitFor, 1, kStartTimeoutMs) <= 0)
            break;
        char buffer[32];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        number.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        return Unexpected(std::string("Xvfb did not start"));
    }
    // "99\n" becomes display ":99".
    number.erase(number.find('\n'));
    return std::unique_ptr<XvfbProcess>(new XvfbProcess(pid, ":" + number));
}

// Waiting after the signal reaps the child, so no zombie is left; the destructor blocks until the
// server has gone.
XvfbProcess::~XvfbProcess() {
    ::kill(m_pid, SIGTERM);
    ::waitpid(m_pid, nullptr, 0);
}

} // namespace korvex::test
