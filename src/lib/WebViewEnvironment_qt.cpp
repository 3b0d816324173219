#include "WebViewEnvironment.h"

#include <cstdlib>
#include <sstream>
#include <unistd.h>

namespace korvex {

std::string engineFlagsFor(const std::string& browserArguments, const std::string& inherited) {
    std::istringstream in(browserArguments);
    std::string word, out;
    while (in >> word) {
        // Qt's Chromium has no such switch; the page policy grants camera and microphone to our origin.
        if (word == "--auto-accept-camera-and-microphone-capture")
            continue;
        out += (out.empty() ? "" : " ") + word;
    }
    if (!inherited.empty())
        out += " " + inherited;
    return out;
}

void prepareWebViewEnvironment() {
    ::setenv(kBrowserArgumentsVariable, kBrowserArguments, 1);

    const char* inherited = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS");
    const std::string flags = engineFlagsFor(kBrowserArguments, inherited ? inherited : "");
    ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.c_str(), 1);

    // Remote debugging opens a control port on the machine: only an explicit test setting turns it on.
    if (const char* debug = std::getenv("KORVEX_REMOTE_DEBUGGING"); debug && *debug)
        ::setenv("QTWEBENGINE_REMOTE_DEBUGGING", debug, 1);
    else
        ::unsetenv("QTWEBENGINE_REMOTE_DEBUGGING");

    // Chromium refuses to start its sandbox as root (CI containers); it runs unsandboxed there.
    if (::geteuid() == 0)
        ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
}

} // namespace korvex
