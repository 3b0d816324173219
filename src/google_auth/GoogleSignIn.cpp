/*
 * Obtains an authorisation code by opening the browser at Google and waiting on a local port for
 * the redirect. The order is fixed: bind the listener, draw the state, open the browser, then
 * accept connections one at a time until one carries a usable callback. Failures return as text,
 * success as the code with its redirect address.
 */
#include "GoogleSignIn.h"

#include "OAuthText.h"

namespace korvex::google_auth {

namespace {
constexpr std::size_t kReadLimit = 4096;
constexpr const char* kHost = "127.0.0.1";

// Whitespace alone gives an empty string, so a blank client ID counts as not configured.
std::string trim(const std::string& s) {
    const auto begin = s.find_first_not_of(" \t\r\n\v\f");
    if (begin == std::string::npos)
        return {};
    const auto end = s.find_last_not_of(" \t\r\n\v\f");
    return s.substr(begin, end - begin + 1);
}
} // namespace

std::variant<SignInResult, std::string> run_loopback_sign_in(const std::string& rawClientId,
                                                             const SignInPlatform& platform) {
    const std::string clientId = trim(rawClientId);
    if (clientId.empty())
        return std::string("Google Client ID is not configured");

    // Binding comes before the browser opens, so the redirect finds a listening port and a busy
    // port is reported without opening a page.
    auto bound = platform.listen(platform.port);
    if (auto* error = std::get_if<std::string>(&bound))
        return *error;
    // The listener closes when this goes out of scope, on every path, before the command answers.
    std::unique_ptr<LoopbackListener> listener = std::move(std::get<0>(bound));

    const std::string state = platform.drawState();
    // Returned with the code because OAuth requires the token exchange to repeat the same redirect
    // address.
    const std::string redirectUri = "http://" + std::string(kHost) + ":" + std::to_string(platform.port) + "/callback";
    if (auto error = platform.openBrowser(authorizationUrl(clientId, redirectUri, state)))
        return "Could not open browser: " + *error;

    using Clock = std::chrono::steady_clock;
    // One deadline covers all connections, so stray requests do not extend the wait; a steady
    // clock ignores changes to the system time.
    const auto deadline = Clock::now() + platform.deadline;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return std::string("Timed out waiting for Google sign-in");
        auto accepted = listener->accept(left);
        if (accepted.cancelled)
            return std::string("Google sign-in was cancelled");
        if (!accepted.error.empty())
            return "accept failed: " + accepted.error;
        if (!accepted.connection)
            return std::string("Timed out waiting for Google sign-in");

        auto& connection = *accepted.connection;
        auto bytes = connection.readOnce(kReadLimit, platform.readTimeout);
        if (!bytes)
            continue; // silent or broken connection: dropped without an answer

        const RequestTarget target = parseRequest(*bytes);
        const auto params = target.isCallback ? callbackParameters(target.query) : std::map<std::string, std::string>{};
        // The browser gets the same page whatever it asked for (favicon, refusal, the real callback).
        connection.writeAll(answerResponse());

        // Requests without a usable code keep the loop waiting, including a callback that carries
        // `error`.
        if (!target.isCallback || params.contains("error") || !params.contains("code"))
            continue;
        const auto st = params.find("state");
        // A code with a missing or different state ends the whole sign-in, since it does not
        // belong to this request.
        if (st == params.end() || st->second != state)
            return std::string("OAuth state mismatch — possible CSRF");
        return SignInResult{params.at("code"), redirectUri};
    }
}

} // namespace korvex::google_auth
