#pragma once

// The browser's side of a loopback sign-in, over POSIX sockets.

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace korvex::google_auth::test {

/// A port on 127.0.0.1 that was free a moment ago.
inline int freePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}

/// Connects, sends `request` (or nothing, for `holdSilent`), returns what the listener answered.
inline std::string visit(int port, const std::string& request, std::chrono::milliseconds holdSilent) {
    using namespace std::chrono_literals;
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(std::uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int i = 0; i < 100 && connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0; ++i)
        std::this_thread::sleep_for(10ms);
    if (holdSilent > 0ms)
        std::this_thread::sleep_for(holdSilent);
    else
        send(fd, request.data(), request.size(), 0);
    std::string answer;
    char buf[2048];
    ssize_t n;
    while ((n = recv(fd, buf, sizeof buf, 0)) > 0)
        answer.append(buf, std::size_t(n));
    close(fd);
    return answer;
}

} // namespace korvex::google_auth::test
