#include "TerminationEvents_win.h"

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

namespace korvex::framework {

namespace {

struct Watch {
    std::mutex mutex;
    std::function<void()> request;
    DWORD graceMs = kTerminationGraceMs;
    std::atomic<HWND> window{nullptr};
    bool consoleHooked = false;
};

Watch& watch() {
    static auto* w = new Watch; // never destroyed: system threads may call in while the process ends
    return *w;
}

void deliver(bool holdUntilTheEnd) {
    std::function<void()> request;
    DWORD grace;
    {
        std::lock_guard lock(watch().mutex);
        request = watch().request;
        grace = watch().graceMs;
    }
    if (request)
        request();
    if (holdUntilTheEnd)
        ::Sleep(grace);
}

LRESULT CALLBACK sessionWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_QUERYENDSESSION:
        return TRUE; // nothing here is worth refusing the user's logoff for
    case WM_ENDSESSION:
        if (wParam) // the session really ends; after this answer the process may be ended at any moment
            deliver(true);
        return 0;
    default:
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

HWND createSessionWindow() {
    const HINSTANCE module = ::GetModuleHandleW(nullptr);
    WNDCLASSW wc{};
    wc.lpfnWndProc = sessionWindowProc;
    wc.hInstance = module;
    wc.lpszClassName = L"KorvexSessionEnd";
    ::RegisterClassW(&wc); // a class left from an earlier call is fine
    // Top-level, never shown: message-only windows do not receive the session's broadcasts.
    return ::CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr, module, nullptr);
}

bool startSessionWindow() {
    if (watch().window.load())
        return true;
    std::promise<HWND> created;
    auto ready = created.get_future();
    std::thread([&created] {
        const HWND hwnd = createSessionWindow();
        watch().window = hwnd;
        created.set_value(hwnd);
        if (!hwnd)
            return;
        MSG msg;
        while (::GetMessageW(&msg, nullptr, 0, 0) > 0)
            ::DispatchMessageW(&msg);
    }).detach();
    return ready.get() != nullptr;
}

} // namespace

BOOL WINAPI terminationConsoleEvent(DWORD type) {
    switch (type) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        deliver(false);
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        deliver(true); // returning lets Windows end the process at once
        return TRUE;
    default:
        return FALSE;
    }
}

HWND terminationSessionWindow() {
    return watch().window.load();
}

bool watchTerminationEvents(std::function<void()> request, DWORD graceMs) {
    {
        std::lock_guard lock(watch().mutex);
        watch().request = std::move(request);
        watch().graceMs = graceMs;
        if (!watch().consoleHooked)
            watch().consoleHooked = ::SetConsoleCtrlHandler(terminationConsoleEvent, TRUE) != FALSE;
    }
    const bool window = startSessionWindow();
    return window || watch().consoleHooked;
}

} // namespace korvex::framework
