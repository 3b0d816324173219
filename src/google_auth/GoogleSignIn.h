#pragma once

#include "LoopbackListener.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace korvex::google_auth {

struct SignInResult {
    std::string code;
    std::string redirectUri;
};

/// What the sign-in needs from the platform; tests replace any of it.
struct SignInPlatform {
    /// Binds 127.0.0.1:port in blocking mode; the error text explains a failure ("Could not bind …").
    std::function<std::variant<std::unique_ptr<LoopbackListener>, std::string>(int port)> listen;
    /// Starts the system browser at the URL without waiting; an error text on failure.
    std::function<std::optional<std::string>(const std::string& url)> openBrowser;
    std::function<std::string()> drawState;
    int port = 54545;
    std::chrono::seconds deadline{300};
    std::chrono::seconds readTimeout{10};
};

/// The platform's own listener, browser launcher and secure random state.
SignInPlatform systemPlatform();

/// Ends the waits of every loopback sign-in of this process, now and later, at once: the program is quitting, and a
/// sign-in that went on waiting for the browser would hold the exit for up to its whole deadline.
void cancelLoopbackSignIns();

/// Runs Google's authorisation-code flow in the system browser with a loopback redirect. Blocks the calling
/// thread until a valid callback arrives or the deadline passes. Result or error text.
std::variant<SignInResult, std::string> run_loopback_sign_in(const std::string& clientId,
                                                             const SignInPlatform& platform);

} // namespace korvex::google_auth
