/*
 * Drives the termination watcher by calling its console handler directly and by sending messages
 * to its session window, so no real signal or logoff is needed. One test counts how often the
 * registered handler runs for each event; the other measures how long an event holds its caller.
 */
#include "framework/TerminationEvents_win.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace korvex::framework;

namespace {
// Checks up to 1000 times, 5 ms apart, so about five seconds, and returns at once when the
// condition already holds.
bool waitUntil(const std::function<bool()>& condition) {
    for (int i = 0; i < 1000 && !condition(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return condition();
}
} // namespace

TEST(TerminationEventsWin, ConsoleAndSessionEndReachTheHandler) {
    std::atomic<int> requests{0};
    ASSERT_TRUE(watchTerminationEvents([&] { ++requests; }, 10));
    const HWND window = terminationSessionWindow();
    ASSERT_NE(window, nullptr);
    // A top-level window, never shown: the session's broadcasts reach only those.
    EXPECT_EQ(::GetParent(window), nullptr);
    EXPECT_FALSE(::IsWindowVisible(window));

    struct Case {
        const char* what;
        std::function<void()> send;
        int expectedRequests;
    };
    // WM_QUERYENDSESSION only asks whether the session may end, so it must not trigger a request.
    // WM_ENDSESSION says in its wParam whether the session really ends: TRUE counts once, FALSE
    // not at all.
    const Case cases[] = {
        {"Ctrl+C", [] { EXPECT_TRUE(terminationConsoleEvent(CTRL_C_EVENT)); }, 1},
        {"Ctrl+Break", [] { EXPECT_TRUE(terminationConsoleEvent(CTRL_BREAK_EVENT)); }, 1},
        {"console closed", [] { EXPECT_TRUE(terminationConsoleEvent(CTRL_CLOSE_EVENT)); }, 1},
        {"shutdown", [] { EXPECT_TRUE(terminationConsoleEvent(CTRL_SHUTDOWN_EVENT)); }, 1},
        {"logoff allowed", [&] { EXPECT_TRUE(::SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF)); }, 0},
        {"session ends", [&] { ::SendMessageW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF); }, 1},
        {"session end cancelled", [&] { ::SendMessageW(window, WM_ENDSESSION, FALSE, 0); }, 0},
    };
    for (const auto& c : cases) {
        // The counter runs on across the cases, so each one is judged by its increase.
        const int before = requests;
        c.send();
        EXPECT_TRUE(waitUntil([&] { return requests == before + c.expectedRequests; })) << c.what;
        EXPECT_EQ(requests, before + c.expectedRequests) << c.what;
    }
}

TEST(TerminationEventsWin, EventsAfterWhichWindowsEndsTheProcessWaitForTheProgram) {
    std::atomic<bool> handled{false};
    ASSERT_TRUE(watchTerminationEvents([&] { handled = true; }, 300));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(terminationConsoleEvent(CTRL_CLOSE_EVENT));
    EXPECT_TRUE(handled);
    // The handler sets its flag but the process lives on, so the 300 ms wait runs out in full;
    // asking for 250 leaves room for timer inaccuracy.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
    // Ctrl+C leaves the process running: answered at once.
    handled = false;
    EXPECT_TRUE(terminationConsoleEvent(CTRL_C_EVENT));
    EXPECT_TRUE(handled);
}
