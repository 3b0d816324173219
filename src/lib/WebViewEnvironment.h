#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvex {

/// The switches every web view starts with: media without a prompt and sound without a gesture.
inline constexpr const char* kBrowserArgumentsVariable = "WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS";
inline constexpr const char* kBrowserArguments =
    "--auto-accept-camera-and-microphone-capture --autoplay-policy=no-user-gesture-required";

/// Sets the browser-arguments variable, replacing any inherited value, and hands the same switches to the
/// platform's web engine. Must run before any web view exists.
void prepareWebViewEnvironment();

/// The engine-specific translation of the switches (exposed for tests): switches the engine has no flag for
/// are dropped, because the host grants those permissions itself. The inherited engine flags follow, without any
/// remote-debugging switch: only KORVEX_REMOTE_DEBUGGING opens the debugging port.
std::string engineFlagsFor(const std::string& browserArguments, const std::string& inherited);

/// A Chromium switch that would open remote debugging ("--remote-debugging-port=9222", "-remote-debugging-pipe" …).
bool isRemoteDebuggingSwitch(std::string_view word);

/// The program's arguments without remote-debugging switches (Qt hands those after "--webEngineArgs" to the
/// engine), ended by a null pointer as the application object expects.
std::vector<char*> withoutRemoteDebugging(int argc, char** argv);

/// The DevTools address a KORVEX_REMOTE_DEBUGGING setting opens, or nothing when it names anything but this machine's
/// loopback: a bare port, "localhost:<port>" or "127.x.y.z:<port>". The port hands whoever reaches it the pages and
/// the bridge, so it never listens where another machine could reach it.
std::optional<std::string> loopbackDebuggingAddress(const std::string& setting);

} // namespace korvex
