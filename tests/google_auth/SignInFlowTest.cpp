/*
 * Runs the whole loopback sign-in over real sockets, with a scripted browser in place of a real
 * one. Flow sets the port, state and time limits; when the sign-in asks for a browser, Flow starts
 * the test's script on another thread, which connects to that port and sends requests. run()
 * blocks until there is a result or an error text. Where a test also needs the browser's view, it
 * passes through a promise, because run() may return before that thread has finished.
 */
#include "google_auth/GoogleSignIn.h"

#ifdef _WIN32
#include "BrowserStandIn_win.h"
#else
#include "BrowserStandIn_posix.h"
#endif

#include <future>
#include <gtest/gtest.h>
#include <thread>

using namespace korvex::google_auth;
using namespace std::chrono_literals;

namespace {

using test::freePort;

std::string visit(int port, const std::string& request, std::chrono::milliseconds holdSilent = 0ms) {
    return test::visit(port, request, holdSilent);
}

// One sign-in setup with short limits. Tests change `platform` or `browser` before calling run().
// The openBrowser callback captures `this`, so a Flow must stay where it was built.
struct Flow {
    SignInPlatform platform = systemPlatform();
    std::string openedUrl;
    std::function<void(int port)> browser;

    Flow() {
        platform.port = freePort();
        // A fixed state lets the scripts write a matching callback, or a wrong one, in advance.
        platform.drawState = [] { return std::string("STATE123"); };
        platform.deadline = 3s;
        platform.readTimeout = 1s;
        // The script needs its own thread: it waits for answers that the sign-in can send only
        // after this callback returns. nullopt means the browser opened; a string would be the
        // reason it did not.
        platform.openBrowser = [this](const std::string& url) -> std::optional<std::string> {
            openedUrl = url;
            if (browser)
                std::thread(browser, platform.port).detach();
            return std::nullopt;
        };
    }
    std::variant<SignInResult, std::string> run(const std::string& clientId = "123-abc.apps.googleusercontent.com") {
        return run_loopback_sign_in(clientId, platform);
    }
};

std::string get(const std::string& target) {
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

} // namespace

TEST(SignInFlow, OtherPathsGetThePageAndTheCallbackSignsIn) {
    Flow flow;
    std::promise<std::string> faviconAnswer;
    flow.browser = [&](int port) {
        // visit() returns once the connection has closed, so the callback is sent only after the
        // icon request was answered. The sign-in must therefore keep listening after an unrelated
        // request.
        faviconAnswer.set_value(visit(port, get("/favicon.ico")));
        visit(port, get("/callback?state=STATE123&code=4%2F0AbC+d"));
    };
    auto result = flow.run();
    // The streamed text is evaluated only when the assertion fails, so the std::get for the error
    // does not throw on success.
    ASSERT_TRUE(std::holds_alternative<SignInResult>(result)) << std::get<std::string>(result);
    const auto& ok = std::get<SignInResult>(result);
    // The escape is decoded and the plus is kept: "4%2F0AbC+d" becomes "4/0AbC+d".
    EXPECT_EQ(ok.code, "4/0AbC+d");
    EXPECT_EQ(ok.redirectUri, "http://127.0.0.1:" + std::to_string(flow.platform.port) + "/callback");
    EXPECT_TRUE(faviconAnswer.get_future().get().starts_with("HTTP/1.1 200 OK"));
    EXPECT_NE(flow.openedUrl.find("&state=STATE123&access_type=online"), std::string::npos);
}

TEST(SignInFlow, WrongStateFailsAfterTheBrowserGotThePage) {
    Flow flow;
    std::promise<std::string> answer;
    flow.browser = [&](int port) { answer.set_value(visit(port, get("/callbackx?code=c&state=OTHER"))); };
    auto result = flow.run();
    // std::get throws if the sign-in succeeded, so this line also checks that it failed.
    EXPECT_EQ(std::get<std::string>(result), "OAuth state mismatch — possible CSRF");
    EXPECT_TRUE(answer.get_future().get().starts_with("HTTP/1.1 200 OK"));
}

TEST(SignInFlow, RefusalIsIgnoredUntilTheDeadline) {
    Flow flow;
    // The test has to wait out the full deadline, so it is cut from 3 s to 1 s.
    flow.platform.deadline = 1s;
    flow.browser = [](int port) { visit(port, get("/callback?error=access_denied&state=STATE123")); };
    EXPECT_EQ(std::get<std::string>(flow.run()), "Timed out waiting for Google sign-in");
}

TEST(SignInFlow, SilentConnectionIsDroppedAndTheNextIsServed) {
    Flow flow;
    std::promise<std::string> silentAnswer;
    flow.browser = [&](int port) {
        // The silent visitor holds for 1.5 s, longer than the 1 s read timeout, so the sign-in
        // must give up on it first. The 100 ms pause lets it connect ahead of the real callback,
        // which is then served within the 3 s deadline.
        std::thread([&, port] { silentAnswer.set_value(visit(port, "", 1500ms)); }).detach();
        std::this_thread::sleep_for(100ms);
        visit(port, get("/callback?code=z&state=STATE123"));
    };
    auto result = flow.run();
    ASSERT_TRUE(std::holds_alternative<SignInResult>(result));
    EXPECT_EQ(std::get<SignInResult>(result).code, "z");
    EXPECT_EQ(silentAnswer.get_future().get(), ""); // closed without an answer
}

TEST(SignInFlow, SetupFailures) {
    Flow flow;
    EXPECT_EQ(std::get<std::string>(flow.run("   ")), "Google Client ID is not configured");

    flow.platform.openBrowser = [](const std::string&) -> std::optional<std::string> { return "No such file"; };
    EXPECT_EQ(std::get<std::string>(flow.run()), "Could not open browser: No such file");

    // While one sign-in listens, a second cannot bind the same port.
    Flow first;
    // The first sign-in has no browser script, so it listens until its deadline. 2 s leaves room
    // for the 200 ms wait and the second attempt while the port is still held.
    first.platform.deadline = 2s;
    auto pending = std::async(std::launch::async, [&] { return first.run(); });
    std::this_thread::sleep_for(200ms);
    Flow second;
    // This replaces the free port that the second Flow picked for itself and forces the clash.
    second.platform.port = first.platform.port;
    const auto error = std::get<std::string>(second.run());
    EXPECT_TRUE(error.starts_with("Could not bind 127.0.0.1:" + std::to_string(first.platform.port) + " — ")) << error;
    EXPECT_EQ(std::get<std::string>(pending.get()), "Timed out waiting for Google sign-in");
}

// Both runs use the port chosen in Flow's constructor. Connections closed by the first can linger
// in TCP's TIME_WAIT state, and the second must bind all the same.
TEST(SignInFlow, TwoSignInsBackToBackBothBind) {
    Flow flow;
    flow.browser = [](int port) { visit(port, get("/callback?code=first&state=STATE123")); };
    ASSERT_EQ(std::get<SignInResult>(flow.run()).code, "first");
    flow.browser = [](int port) { visit(port, get("/callback?code=second&state=STATE123")); };
    auto again = flow.run();
    ASSERT_TRUE(std::holds_alternative<SignInResult>(again)) << std::get<std::string>(again);
    EXPECT_EQ(std::get<SignInResult>(again).code, "second");
}

// Cancelling is for good in a process, so it runs in a child of its own.
TEST(SignInFlowDeathTest, QuittingEndsAWaitingSignInAtOnce) {
    // This style runs the test binary afresh for the child, so no threads from earlier tests are
    // carried into it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits with 0 only if the sign-in reports cancellation in under 2 s. The 300 s
    // deadline and the 5 s silent visitor are both longer, so neither can end the wait in time.
    EXPECT_EXIT(
        {
            Flow flow;
            flow.platform.deadline = 300s;
            flow.browser = [](int port) {
                // A browser that connected and says nothing, as the sign-in waits for the callback.
                std::thread([port] { visit(port, "", 5000ms); }).detach();
                // The pause gives the silent visitor time to connect, so the cancellation arrives
                // while a connection is open.
                std::this_thread::sleep_for(200ms);
                cancelLoopbackSignIns();
            };
            const auto started = std::chrono::steady_clock::now();
            const auto result = flow.run();
            const bool prompt = std::chrono::steady_clock::now() - started < 2s;
            std::exit(prompt && std::get<std::string>(result) == "Google sign-in was cancelled" ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
