// Loopback listener and browser launcher over Winsock and the shell.
#define _CRT_RAND_S // rand_s: the system's secure generator, declared by <stdlib.h> only when asked for
#include <winsock2.h>

#include "GoogleSignIn.h"
#include "OAuthText.h"

#include "common/SystemError_win.h"
#include "common/WideText_win.h"

#include <objbase.h>
#include <shellapi.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>

namespace korvex::google_auth {

namespace {

std::string socketError(int code = ::WSAGetLastError()) {
    return windows::errorText(DWORD(code));
}

/// Winsock is started once for the process and never stopped: a sign-in thread may still be closing its sockets
/// while the program exits.
int startWinsock() {
    static const int result = [] {
        WSADATA data{};
        return ::WSAStartup(MAKEWORD(2, 2), &data);
    }();
    return result;
}

// An event that turns signalled, for good, when the program quits: every wait below watches it beside its own socket.
// Never closed, so a sign-in thread still running at exit never waits on a handle reused for something else.
HANDLE cancelEvent() {
    static const HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return event;
}

enum class Wait { Failed, TimedOut, Ready, Cancelled };

/// Waits until one of `events` has happened on `socket` (whose event-select names `event`) or the time is up.
Wait waitFor(SOCKET socket, WSAEVENT event, long events, std::chrono::milliseconds timeout) {
    // The quitting event first: when both are set, quitting wins.
    const HANDLE handles[2] = {cancelEvent(), event};
    const DWORD rc =
        ::WaitForMultipleObjects(2, handles, FALSE, DWORD(std::clamp<long long>(timeout.count(), 0, INFINITE - 1)));
    if (rc == WAIT_OBJECT_0)
        return Wait::Cancelled;
    if (rc == WAIT_TIMEOUT)
        return Wait::TimedOut;
    if (rc != WAIT_OBJECT_0 + 1)
        return Wait::Failed;
    WSANETWORKEVENTS happened{};
    // Also resets the event, so the next wait waits for the next occurrence.
    if (::WSAEnumNetworkEvents(socket, event, &happened) != 0)
        return Wait::Failed;
    return (happened.lNetworkEvents & events) ? Wait::Ready : Wait::TimedOut;
}

class Socket {
public:
    explicit Socket(SOCKET socket) : m_socket(socket), m_event(::WSACreateEvent()) {}
    ~Socket() {
        ::closesocket(m_socket);
        ::WSACloseEvent(m_event);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    SOCKET get() const { return m_socket; }
    WSAEVENT event() const { return m_event; }
    /// Reports `events` through event(); the socket is non-blocking from then on.
    bool watch(long events) { return m_event != WSA_INVALID_EVENT && ::WSAEventSelect(m_socket, m_event, events) == 0; }

private:
    SOCKET m_socket;
    WSAEVENT m_event;
};

class WinsockConnection : public LoopbackConnection {
public:
    explicit WinsockConnection(SOCKET socket) : m_socket(socket) {}

    bool watch() { return m_socket.watch(FD_READ | FD_CLOSE); }

    std::optional<std::string> readOnce(std::size_t maxBytes, std::chrono::milliseconds timeout) override {
        using Clock = std::chrono::steady_clock;
        const auto until = Clock::now() + timeout;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            if (left.count() <= 0 || waitFor(m_socket.get(), m_socket.event(), FD_READ | FD_CLOSE, left) != Wait::Ready)
                return std::nullopt;
            std::string buffer(maxBytes, '\0');
            const int n =
                ::recv(m_socket.get(), buffer.data(), int(std::min<std::size_t>(buffer.size(), INT32_MAX)), 0);
            if (n == SOCKET_ERROR && ::WSAGetLastError() == WSAEWOULDBLOCK)
                continue; // the event was for data another read already took
            if (n == SOCKET_ERROR)
                return std::nullopt;
            buffer.resize(std::size_t(n));
            return buffer;
        }
    }

    void writeAll(const std::string& bytes) override {
        // The answer is small and the browser is reading: plain blocking sends, as on other systems.
        ::WSAEventSelect(m_socket.get(), nullptr, 0);
        u_long blocking = 0;
        ::ioctlsocket(m_socket.get(), FIONBIO, &blocking);
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const int n = ::send(m_socket.get(), bytes.data() + sent,
                                 int(std::min<std::size_t>(bytes.size() - sent, INT32_MAX)), 0);
            if (n <= 0)
                return;
            sent += std::size_t(n);
        }
    }

private:
    Socket m_socket;
};

class WinsockListener : public LoopbackListener {
public:
    explicit WinsockListener(SOCKET socket) : m_socket(socket) {}

    bool watch() { return m_socket.watch(FD_ACCEPT); }

    Accepted accept(std::chrono::milliseconds timeout) override {
        using Clock = std::chrono::steady_clock;
        const auto until = Clock::now() + timeout;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            if (left.count() <= 0)
                return {nullptr, {}};
            switch (waitFor(m_socket.get(), m_socket.event(), FD_ACCEPT, left)) {
            case Wait::Failed:
                return {nullptr, socketError()};
            case Wait::TimedOut:
                continue;
            case Wait::Cancelled:
                return {nullptr, {}, true};
            case Wait::Ready:
                break;
            }
            const SOCKET accepted = ::accept(m_socket.get(), nullptr, nullptr);
            if (accepted == INVALID_SOCKET) {
                if (::WSAGetLastError() == WSAEWOULDBLOCK)
                    continue; // the client gave up between the event and the accept
                return {nullptr, socketError()};
            }
            // The new socket shares the listener's event-select; it gets its own.
            auto connection = std::make_unique<WinsockConnection>(accepted);
            if (!connection->watch())
                return {nullptr, socketError()};
            return {std::move(connection), {}};
        }
    }

private:
    Socket m_socket;
};

std::variant<std::unique_ptr<LoopbackListener>, std::string> listenLoopback(int port) {
    const std::string where = "127.0.0.1:" + std::to_string(port);
    if (const int rc = startWinsock(); rc != 0)
        return "Could not bind " + where + " — " + socketError(rc);
    // Not inherited by the browser or any other program this one starts.
    const SOCKET raw = ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    if (raw == INVALID_SOCKET)
        return "Could not bind " + where + " — " + socketError();
    auto listener = std::make_unique<WinsockListener>(raw);
    // No other program may bind the port beside this one and take the browser's callback, which Windows would allow
    // a program asking for SO_REUSEADDR.
    const BOOL exclusive = TRUE;
    ::setsockopt(raw, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&exclusive), sizeof exclusive);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = ::htons(std::uint16_t(port));
    addr.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
    if (::bind(raw, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(raw, 16) != 0)
        return "Could not bind " + where + " — " + socketError();
    if (!listener->watch())
        return "listener setup: " + socketError();
    return std::unique_ptr<LoopbackListener>(std::move(listener));
}

// The URL travels to the shell as one argument, and only ever an https address built here.
std::optional<std::string> openInBrowser(const std::string& url) {
    // The shell may hand the request to COM objects, which need the calling thread set up for them.
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const std::wstring wideUrl = wideFromUtf8(url);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"open";
    info.lpFile = wideUrl.c_str();
    info.nShow = SW_SHOWNORMAL;
    const BOOL opened = ::ShellExecuteExW(&info);
    const DWORD error = ::GetLastError();
    if (SUCCEEDED(com))
        ::CoUninitialize();
    if (!opened)
        return windows::errorText(error);
    return std::nullopt;
}

} // namespace

std::uint32_t secureUniform(std::uint32_t bound) {
    // Draws below the largest multiple of `bound` are kept, so every remainder is equally likely.
    const std::uint32_t floor = std::uint32_t(-bound) % bound;
    unsigned int draw = 0;
    do {
        ::rand_s(&draw);
    } while (draw < floor);
    return draw % bound;
}

void cancelLoopbackSignIns() {
    ::SetEvent(cancelEvent());
}

SignInPlatform systemPlatform() {
    SignInPlatform p;
    p.listen = listenLoopback;
    p.openBrowser = openInBrowser;
    p.drawState = [] { return randomState(24); };
    return p;
}

} // namespace korvex::google_auth
