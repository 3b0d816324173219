#include "WebViewEnvironment.h"

#include "AppFolder.h"

#include <QByteArray>
#include <QtGlobal>
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <sstream>

namespace korvex {

namespace {
// Dotted-quad IPv4 only, as inet_pton reads it: four decimal parts of 0..255 without leading zeros.
std::optional<std::array<unsigned, 4>> dottedQuad(const std::string& text) {
    std::array<unsigned, 4> parts{};
    std::size_t at = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0 && (at >= text.size() || text[at++] != '.'))
            return std::nullopt;
        const std::size_t begin = at;
        while (at < text.size() && at - begin < 4 && text[at] >= '0' && text[at] <= '9')
            ++at;
        const std::string digits = text.substr(begin, at - begin);
        if (digits.empty() || digits.size() > 3 || (digits.size() > 1 && digits[0] == '0') || std::stoul(digits) > 255)
            return std::nullopt;
        parts[i] = unsigned(std::stoul(digits));
    }
    if (at != text.size())
        return std::nullopt;
    return parts;
}
} // namespace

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
    const auto address = dottedQuad(host);
    if (!address || (*address)[0] != 127)
        return std::nullopt;
    return host + ":" + port;
}

void prepareWebViewEnvironment() {
    qputenv(kBrowserArgumentsVariable, kBrowserArguments);

    const QByteArray inherited = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    const std::string flags = engineFlagsFor(kBrowserArguments, inherited.toStdString());
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", QByteArray::fromStdString(flags));

    // Remote debugging opens a control port on the machine: only an explicit test setting turns it on.
    qunsetenv("QTWEBENGINE_REMOTE_DEBUGGING");
    if (const QByteArray debug = qgetenv("KORVEX_REMOTE_DEBUGGING"); !debug.isEmpty()) {
        if (const auto address = loopbackDebuggingAddress(debug.toStdString()))
            qputenv("QTWEBENGINE_REMOTE_DEBUGGING", QByteArray::fromStdString(*address));
        else
            std::fprintf(stderr, "korvex: KORVEX_REMOTE_DEBUGGING=%s ignored: only a loopback address is opened\n",
                         debug.constData());
    }

    // Chromium refuses to start its sandbox as root (CI containers); it runs unsandboxed there.
    if (runsAsSuperuser())
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

} // namespace korvex
