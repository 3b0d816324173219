#pragma once

// The browser's side of a loopback sign-in, over Winsock.

#include <winsock2.h>

#include <chrono>
#include <string>
#include <thread>

namespace korvex::google_auth::test {

inline void startWinsock() {
    static const bool started = [] {
        WSADATA data{};
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    (void)started;
}

/// A port on 127.0.0.1 that was free a moment ago.
inline int freePort() {
    startWinsock();
    SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    int len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::closesocket(s);
    return ::ntohs(a.sin_port);
}

/// Connects, sends `request` (or nothing, for `holdSilent`), returns what the listener answered.
inline std::string visit(int port, const std::string& request, std::chrono::milliseconds holdSilent) {
    using namespace std::chrono_literals;
    startWinsock();
    SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = ::htons(std::uint16_t(port));
    a.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
    // A refused connection leaves a Winsock socket unusable: each try takes a fresh one.
    for (int i = 0; i < 100 && ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0; ++i) {
        ::closesocket(s);
        std::this_thread::sleep_for(10ms);
        s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    }
    if (holdSilent > 0ms)
        std::this_thread::sleep_for(holdSilent);
    else
        ::send(s, request.data(), int(request.size()), 0);
    std::string answer;
    char buf[2048];
    int n;
    while ((n = ::recv(s, buf, sizeof buf, 0)) > 0)
        answer.append(buf, std::size_t(n));
    ::closesocket(s);
    return answer;
}

} // namespace korvex::google_auth::test
