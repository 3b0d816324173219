// Loopback listener and browser launcher over POSIX sockets and posix_spawn.
#include "GoogleSignIn.h"
#include "OAuthText.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sodium.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace korvex::google_auth {

namespace {

int s_cancelWrite = -1;

std::string systemError(int err) {
    return std::strerror(err);
}

// A pipe whose reading end turns readable, for good, when the program quits: every wait below watches it beside its
// own socket. Never closed, so a sign-in thread still running at exit never watches a number reused for another file.
int cancelFd() {
    static const int fd = [] {
        int fds[2] = {-1, -1};
        if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
            return -1;
        s_cancelWrite = fds[1];
        return fds[0];
    }();
    return fd;
}

/// Waits until `fd` is readable or the time is up; -1 on error (errno set), 0 on time-out, 1 when readable, 2 when
/// the program is quitting.
int waitReadable(int fd, std::chrono::milliseconds timeout) {
    pollfd watched[2] = {{fd, POLLIN, 0}, {cancelFd(), POLLIN, 0}};
    int rc;
    do {
        rc = ::poll(watched, 2, int(std::min<long long>(timeout.count(), INT32_MAX)));
    } while (rc < 0 && errno == EINTR);
    if (rc <= 0)
        return rc;
    return (watched[1].revents & POLLIN) ? 2 : 1;
}

class PosixConnection : public LoopbackConnection {
public:
    explicit PosixConnection(int fd) : m_fd(fd) {}
    ~PosixConnection() override { ::close(m_fd); }

    std::optional<std::string> readOnce(std::size_t maxBytes, std::chrono::milliseconds timeout) override {
        if (waitReadable(m_fd, timeout) != 1)
            return std::nullopt;
        std::string buffer(maxBytes, '\0');
        const ssize_t n = ::recv(m_fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (n < 0)
            return std::nullopt;
        buffer.resize(std::size_t(n));
        return buffer;
    }

    void writeAll(const std::string& bytes) override {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return;
            sent += std::size_t(n);
        }
    }

private:
    int m_fd;
};

class PosixListener : public LoopbackListener {
public:
    explicit PosixListener(int fd) : m_fd(fd) {}
    ~PosixListener() override { ::close(m_fd); }

    Accepted accept(std::chrono::milliseconds timeout) override {
        const int rc = waitReadable(m_fd, timeout);
        if (rc < 0)
            return {nullptr, systemError(errno)};
        if (rc == 0)
            return {nullptr, {}};
        if (rc == 2)
            return {nullptr, {}, true};
        const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            return {nullptr, systemError(errno)};
        return {std::make_unique<PosixConnection>(fd), {}};
    }

private:
    int m_fd;
};

std::variant<std::unique_ptr<LoopbackListener>, std::string> listenLoopback(int port) {
    const std::string where = "127.0.0.1:" + std::to_string(port);
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return "Could not bind " + where + " — " + systemError(errno);
    // A sign-in right after another must bind although the last connection may linger in TIME_WAIT.
    const int reuse = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(std::uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
        const int err = errno;
        ::close(fd);
        return "Could not bind " + where + " — " + systemError(err);
    }
    return std::unique_ptr<LoopbackListener>(std::make_unique<PosixListener>(fd));
}

// The URL travels as one argument to the desktop's opener; no shell ever sees it.
std::optional<std::string> openInBrowser(const std::string& url) {
    const std::string program = "xdg-open";
    std::string urlArg = url;
    char* argv[] = {const_cast<char*>(program.c_str()), urlArg.data(), nullptr};
    pid_t pid;
    const int rc = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0)
        return systemError(rc);
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach(); // reaped in the background, never awaited
    return std::nullopt;
}

} // namespace

std::uint32_t secureUniform(std::uint32_t bound) {
    return randombytes_uniform(bound);
}

void cancelLoopbackSignIns() {
    cancelFd();
    const char byte = 1;
    if (s_cancelWrite >= 0) {
        [[maybe_unused]] const auto written = ::write(s_cancelWrite, &byte, 1);
    }
}

SignInPlatform systemPlatform() {
    SignInPlatform p;
    p.listen = listenLoopback;
    p.openBrowser = openInBrowser;
    p.drawState = [] { return randomState(24); };
    return p;
}

} // namespace korvex::google_auth
