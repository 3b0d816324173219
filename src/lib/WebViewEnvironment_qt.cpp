#include "WebViewEnvironment.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <sstream>
#include <unistd.h>

namespace korvex {

bool isRemoteDebuggingSwitch(std::string_view word) {
    // Chromium takes "--name" and "-name" alike, and Windows builds any case.
    std::string name(word.substr(std::min(word.find_first_not_of('-'), word.size())));
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return word.starts_with('-') && name.starts_with("remote-debugging");
}

std::string engineFlagsFor(const std::string& browserArguments, const std::string& inherited) {
    std::istringstream in(browserArguments);
    std::string word, out;
    while (in >> word) {
        // Qt's Chromium has no such switch; the page policy grants camera and microphone to our origin.
        if (word == "--auto-accept-camera-and-microphone-capture")
            continue;
        out += (out.empty() ? "" : " ") + word;
    }
    // Whatever else the parent hands down goes through, but a debugging port is opened only by our own setting.
    std::istringstream handedDown(inherited);
    while (handedDown >> word) {
        if (isRemoteDebuggingSwitch(word)) {
            std::fprintf(stderr,
                         "korvex: %s in QTWEBENGINE_CHROMIUM_FLAGS ignored: only KORVEX_REMOTE_DEBUGGING "
                         "opens remote debugging\n",
                         word.c_str());
            continue;
        }
        out += " " + word;
    }
    return out;
}

std::vector<char*> withoutRemoteDebugging(int argc, char** argv) {
    std::vector<char*> kept;
    for (int i = 0; i < argc; ++i)
        if (i == 0 || !isRemoteDebuggingSwitch(argv[i]))
            kept.push_back(argv[i]);
    kept.push_back(nullptr);
    return kept;
}

std::optional<std::string> loopbackDebuggingAddress(const std::string& setting) {
    const auto colon = setting.rfind(':');
    const std::string host = colon == std::string::npos ? "127.0.0.1" : setting.substr(0, colon);
    const std::string port = colon == std::string::npos ? setting : setting.substr(colon + 1);
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
        std::stoul(port) == 0 || std::stoul(port) > 65535)
        return std::nullopt;
    if (host == "localhost")
        return "127.0.0.1:" + port;
    in_addr address{};
    if (::inet_pton(AF_INET, host.c_str(), &address) != 1 || (ntohl(address.s_addr) >> 24) != 127)
        return std::nullopt;
    return host + ":" + port;
}

void prepareWebViewEnvironment() {
    ::setenv(kBrowserArgumentsVariable, kBrowserArguments, 1);

    const char* inherited = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS");
    const std::string flags = engineFlagsFor(kBrowserArguments, inherited ? inherited : "");
    ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.c_str(), 1);

    // Remote debugging opens a control port on the machine: only an explicit test setting turns it on.
    ::unsetenv("QTWEBENGINE_REMOTE_DEBUGGING");
    if (const char* debug = std::getenv("KORVEX_REMOTE_DEBUGGING"); debug && *debug) {
        if (const auto address = loopbackDebuggingAddress(debug))
            ::setenv("QTWEBENGINE_REMOTE_DEBUGGING", address->c_str(), 1);
        else
            std::fprintf(stderr, "korvex: KORVEX_REMOTE_DEBUGGING=%s ignored: only a loopback address is opened\n",
                         debug);
    }

    // Chromium refuses to start its sandbox as root (CI containers); it runs unsandboxed there.
    if (::geteuid() == 0)
        ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
}

} // namespace korvex
