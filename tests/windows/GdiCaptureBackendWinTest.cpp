// The Windows back end against the real desktop of the test's session (under Wine: a private X server).
#include "screen_sources/GdiCaptureBackend.h"
#include "screen_sources/SourceBuilders.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace korvex::screen_sources {
namespace {

/// The colour of one pixel of a BGRX picture, as 0xRRGGBB.
std::uint32_t pixelAt(const Picture& picture, std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* p = picture.row(y) + std::size_t(x) * 4;
    // Bytes lie in the order blue, green, red, unused: 10 20 d0 gives 0xd02010.
    return std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}

// Window handles carry 32 significant bits even in a 64-bit process, so the upper half can be
// dropped. The pointer goes through uintptr_t because it cannot be cast straight to a narrower
// integer.
std::uint32_t idOf(HWND window) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(window));
}

/// A window to create, described fluently: NewWindow(L"Editor").at(40, 40).size(320, 200).colour(0xcc3311).
struct NewWindow {
    std::wstring title;
    int x = 10, y = 10, width = 200, height = 150;
    std::uint32_t rgb = 0x808080; ///< the class brush: what the window paints itself with
    bool visible = true;
    bool framed = false; ///< a title bar and borders, as applications have; otherwise all of it is the colour

    explicit NewWindow(std::wstring text = {}) : title(std::move(text)) {}
    NewWindow& at(int left, int top) { return x = left, y = top, *this; }
    NewWindow& size(int w, int h) { return width = w, height = h, *this; }
    NewWindow& colour(std::uint32_t value) { return rgb = value, *this; }
    NewWindow& hidden() { return visible = false, *this; }
    NewWindow& withFrame() { return framed = true, *this; }
};

/// Windows of this process on the test's desktop, each painted in one colour; all destroyed with this object.
class TestWindows {
public:
    // Windows go before their classes, because a class cannot be unregistered while one of its
    // windows exists.
    ~TestWindows() {
        for (HWND window : m_windows)
            ::DestroyWindow(window);
        pump();
        for (const auto& name : m_classes)
            ::UnregisterClassW(name.c_str(), ::GetModuleHandleW(nullptr));
    }

    HWND create(const NewWindow& spec) {
        // The background brush belongs to the class, so each window needs a class of its own.
        // destroy leaves m_classes alone, so the number keeps growing and no name is used twice
        // within this object.
        const std::wstring className = L"KorvexTestWindow" + std::to_wstring(m_classes.size());
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = ::DefWindowProcW;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = className.c_str();
        // A COLORREF holds red in the lowest byte, the reverse of rgb, so the channels are split
        // out and handed to RGB: 0xd02010 becomes 0xd0, 0x20, 0x10. The brush passes to the class
        // and is freed when that is unregistered.
        windowClass.hbrBackground =
            ::CreateSolidBrush(RGB((spec.rgb >> 16) & 0xff, (spec.rgb >> 8) & 0xff, spec.rgb & 0xff));
        if (!::RegisterClassW(&windowClass))
            throw std::runtime_error("RegisterClassW failed");
        // Noted before the window is created, so the destructor still unregisters the class if
        // creation throws.
        m_classes.push_back(className);
        // A bare popup has no frame, so its painted area fills the whole window and even the
        // corner pixels show the colour.
        const DWORD style = (spec.framed ? WS_OVERLAPPEDWINDOW : WS_POPUP) | (spec.visible ? WS_VISIBLE : 0);
        HWND window = ::CreateWindowExW(0, className.c_str(), spec.title.c_str(), style, spec.x, spec.y, spec.width,
                                        spec.height, nullptr, nullptr, windowClass.hInstance, nullptr);
        if (!window)
            throw std::runtime_error("CreateWindowExW failed");
        m_windows.push_back(window);
        ::UpdateWindow(window);
        pump();
        return window;
    }

    void destroy(HWND window) {
        ::DestroyWindow(window);
        m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), window), m_windows.end());
        pump();
    }

    /// Handles everything queued for this thread's windows (painting above all).
    static void pump() {
        MSG message;
        // The null window means all windows of this thread. PeekMessage does not wait, so the loop
        // ends as soon as the queue is empty.
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }

private:
    std::vector<HWND> m_windows;
    std::vector<std::wstring> m_classes;
};

/// Retries `check` while pumping messages until it holds or five seconds pass: the desktop shows a window's paint a
/// moment after the window painted it.
bool eventually(const std::function<bool()>& check) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        // The test windows belong to this thread and can paint only while it handles messages, so
        // sleeping alone would not help.
        TestWindows::pump();
        if (check())
            return true;
        // Tested after the check, so the condition gets at least one try.
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

class GdiCaptureBackendTest : public ::testing::Test {
protected:
    // The test windows belong to this process, which the default options would leave out of the
    // list.
    std::unique_ptr<GdiCaptureBackend> m_backend = GdiCaptureBackend::open({.skipOwnWindows = false});
    TestWindows m_windows;

    // The result points into the given vector and is valid only as long as that is. Two results
    // from the same vector can be compared to see which window is listed first.
    static const WindowInfo* find(const std::vector<WindowInfo>& windows, HWND window) {
        const auto it = std::find_if(windows.begin(), windows.end(),
                                     [id = idOf(window)](const WindowInfo& w) { return w.id == id; });
        return it == windows.end() ? nullptr : &*it;
    }
};

TEST_F(GdiCaptureBackendTest, ListsVisibleTitledWindowsFrontMostFirstWithSizeAndState) {
    // The title has characters outside ASCII to check the conversion from UTF-16 to UTF-8, and the
    // frame checks that the listed size is the outer one.
    const HWND editor = m_windows.create(NewWindow(L"Café — ✓").size(320, 200).withFrame());
    const HWND untitled = m_windows.create(NewWindow().size(150, 100));
    const HWND invisible = m_windows.create(NewWindow(L"Invisible").hidden());
    const HWND blanks = m_windows.create(NewWindow(L"   "));
    const HWND iconic = m_windows.create(NewWindow(L"Iconic").withFrame());
    ::ShowWindow(iconic, SW_MINIMIZE);
    TestWindows::pump();

    const auto windows = m_backend->listWindows();
    ASSERT_TRUE(windows) << windows.error();
    const WindowInfo* listed = find(*windows, editor);
    ASSERT_TRUE(listed) << "the identifier is the window handle's 32 bits";
    EXPECT_EQ(listed->title, "Café — ✓");
    EXPECT_EQ(listed->width, 320u);
    EXPECT_EQ(listed->height, 200u);
    EXPECT_FALSE(listed->minimised);
    EXPECT_FALSE(find(*windows, untitled)) << "a window without a title is nothing a user could name";
    EXPECT_FALSE(find(*windows, invisible));
    ASSERT_TRUE(find(*windows, blanks)) << "blank titles are the service's to judge";
    ASSERT_TRUE(find(*windows, iconic));
    EXPECT_TRUE(find(*windows, iconic)->minimised);
    // Both pointers lie in one vector, so the lower address is the earlier entry.
    EXPECT_LT(find(*windows, blanks), listed) << "the window created last lies in front";
}

TEST_F(GdiCaptureBackendTest, LeavesThisProgramsOwnWindowsOutUnlessAsked) {
    const HWND own = m_windows.create(NewWindow(L"Room window"));
    const auto byDefault = GdiCaptureBackend::open()->listWindows();
    ASSERT_TRUE(byDefault) << byDefault.error();
    EXPECT_FALSE(find(*byDefault, own));
    // The temporary list lives until the end of this statement, so the pointer may be tested but
    // not kept.
    EXPECT_TRUE(find(m_backend->listWindows().value(), own));
}

TEST_F(GdiCaptureBackendTest, CapturesAWindowInTheColourItPaints) {
    const HWND red = m_windows.create(NewWindow(L"Red").at(50, 60).size(123, 77).colour(0xd02010));
    const auto picture = m_backend->capture(test::window(idOf(red), "Red", 123, 77));
    ASSERT_TRUE(picture) << picture.error();
    ASSERT_EQ(picture->width, 123u);
    ASSERT_EQ(picture->height, 77u);
    EXPECT_GE(picture->stride, 123u * 4);
    EXPECT_EQ(picture->layout, PixelLayout::Bgrx);
    EXPECT_EQ(pixelAt(*picture, 0, 0), 0xd02010u);
    EXPECT_EQ(pixelAt(*picture, 61, 38), 0xd02010u);
    // The last pixel of a 123 by 77 picture; together with the first and the middle one it shows
    // that nothing is shifted or cut off.
    EXPECT_EQ(pixelAt(*picture, 122, 76), 0xd02010u);
}

TEST_F(GdiCaptureBackendTest, CapturesFollowTheWindowsCurrentSizeAndPicturesOutliveTheWindow) {
    const HWND window = m_windows.create(NewWindow(L"Grows").size(100, 100).colour(0x2255aa));
    const WindowInfo listed = test::window(idOf(window), "Grows", 100, 100);
    const auto first = m_backend->capture(listed);
    ASSERT_TRUE(first) << first.error();
    ::SetWindowPos(window, nullptr, 0, 0, 400, 250, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    TestWindows::pump();
    // listed still says 100 by 100; the capture has to ask the window for its present size.
    const auto grown = m_backend->capture(listed);
    ASSERT_TRUE(grown) << grown.error();
    EXPECT_EQ(grown->width, 400u);
    EXPECT_EQ(grown->height, 250u);
    // Outside the first 100 by 100 pixels, so it proves that the new area was painted and captured
    // too.
    EXPECT_EQ(pixelAt(*grown, 399, 249), 0x2255aau);
    m_windows.destroy(window);
    EXPECT_EQ(pixelAt(*first, 50, 50), 0x2255aau) << "a picture holds its own pixels";
}

TEST_F(GdiCaptureBackendTest, AVanishedWindowGivesAnErrorText) {
    const HWND gone = m_windows.create(NewWindow(L"Gone"));
    m_windows.destroy(gone);
    // A destroyed window's handle, the null handle and a value with all bits set must give the
    // same text.
    for (const std::uint32_t id : {idOf(gone), 0u, 0xffffffffu}) {
        const auto picture = m_backend->capture(test::window(id, "Gone", 200, 150));
        ASSERT_FALSE(picture) << id;
        EXPECT_EQ(picture.error(), "Failed to capture the window: it no longer exists");
    }
    EXPECT_TRUE(m_backend->listMonitors()) << "the back end goes on working";
}

TEST_F(GdiCaptureBackendTest, MonitorsHaveTheirPlaceOnTheDesktopAndTheirPicturesShowTheWindows) {
    const auto monitors = m_backend->listMonitors();
    ASSERT_TRUE(monitors) << monitors.error();
    ASSERT_FALSE(monitors->empty());
    const MonitorInfo& primary = monitors->front();
    EXPECT_EQ(primary.width, std::uint32_t(::GetSystemMetrics(SM_CXSCREEN)));
    EXPECT_EQ(primary.height, std::uint32_t(::GetSystemMetrics(SM_CYSCREEN)));
    EXPECT_EQ(primary.name.rfind("\\\\.\\DISPLAY", 0), 0u) << primary.name;
    EXPECT_NE(primary.id, 0u);
    const auto again = m_backend->listMonitors();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->front().id, primary.id) << "identifiers hold from one list to the next";

    // The window covers columns 60 to 149 and rows 70 to 119 of the monitor's picture, so the
    // pixel read at 100, 90 lies inside it. Adding primary.x and primary.y turns picture positions
    // into desktop ones.
    m_windows.create(NewWindow(L"On the monitor").at(primary.x + 60, primary.y + 70).size(90, 50).colour(0x7744ee));
    Picture picture;
    EXPECT_TRUE(eventually([&] {
        auto taken = m_backend->capture(primary);
        if (!taken)
            return false;
        picture = std::move(*taken);
        return pixelAt(picture, 100, 90) == 0x7744eeu;
    })) << "the monitor's picture shows the window where it lies";
    EXPECT_EQ(picture.width, primary.width);
    EXPECT_EQ(picture.height, primary.height);

    MonitorInfo empty = primary;
    empty.width = 0;
    EXPECT_EQ(m_backend->capture(empty).error(), "Failed to capture the monitor: invalid size");
}

} // namespace
} // namespace korvex::screen_sources
