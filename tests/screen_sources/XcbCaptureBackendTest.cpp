/*
 * Checks the X11 capture back end against a live X server: what it lists, what its pictures
 * contain and what it says when a window can't be captured. Each test first sets up windows or
 * monitors through TestDesktop, whose calls return once the server has processed them, and then
 * opens a back end, which looks at the same server from the outside. Captured pictures are judged
 * by known background colours read through pixelAt, so no reference images are needed. Several
 * tests repeat the work with and without shared memory, because both paths must give the same
 * result.
 */
#include "screen_sources/XcbCaptureBackend.h"
#include "SourceBuilders.h"
#include "TestDesktop.h"
#include "TestImages.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace korvex::screen_sources {
namespace {

using test::NewWindow;
using test::TestDesktop;

/// The colour of one pixel of a BGRX or RGBA picture, as 0xRRGGBB.
std::uint32_t pixelAt(const Picture& picture, std::uint32_t x, std::uint32_t y) {
    // Going through row(y) leaves any padding between rows to the picture; only the step of 4
    // bytes per pixel is assumed here.
    const std::uint8_t* p = picture.row(y) + std::size_t(x) * 4;
    // Blue comes first in BGRX: bytes 10 20 d0 give 0xd02010. The fourth byte is ignored in both
    // layouts.
    if (picture.layout == PixelLayout::Bgrx)
        return std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
    return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
}

// GoogleTest builds a new fixture for each test, so every test gets its own TestDesktop and no
// windows carry over. Back ends are locals of the test bodies and therefore go before the desktop
// does.
class XcbCaptureBackendTest : public ::testing::Test {
protected:
    // Returns null after recording a failure: a fatal ASSERT can't be used in a function that
    // returns a value.
    std::unique_ptr<XcbCaptureBackend> open(bool sharedMemory = true) {
        auto backend = XcbCaptureBackend::open(nullptr, {.useSharedMemory = sharedMemory});
        EXPECT_TRUE(backend) << backend.error();
        return backend ? std::move(*backend) : nullptr;
    }

    // The result points into `windows`, so it is valid only while that vector lives unchanged;
    // null means the window is not listed.
    const WindowInfo* find(const std::vector<WindowInfo>& windows, xcb_window_t id) {
        const auto it = std::find_if(windows.begin(), windows.end(), [id](const WindowInfo& w) { return w.id == id; });
        return it == windows.end() ? nullptr : &*it;
    }

    TestDesktop m_desktop;
};

TEST_F(XcbCaptureBackendTest, EnumeratesTopLevelWindowsWithTitleSizeAndState) {
    const auto plain = m_desktop.create(NewWindow("Café — ✓").latin1Name("Cafe").size(320, 200));
    // With no _NET_WM_NAME set, the title must come from WM_NAME. The single byte e9 is é in
    // Latin-1 but is not valid UTF-8 by itself, so the expected title needs a real conversion.
    const auto latin1 = m_desktop.create(NewWindow().latin1Name("Caf\xe9").size(100, 90));
    const auto iconic = m_desktop.create(NewWindow("Iconic").iconic());
    const auto hidden = m_desktop.create(NewWindow("Hidden").hidden());
    const auto unmapped = m_desktop.create(NewWindow("Unmapped").unmapped());
    const auto popup = m_desktop.create(NewWindow("Tooltip").popup());
    const auto inputOnly = m_desktop.createInputOnly("Input only");

    auto backend = open();
    const auto windows = backend->listWindows();
    ASSERT_TRUE(windows) << windows.error();

    const WindowInfo* w = find(*windows, plain);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->title, "Café — ✓") << "_NET_WM_NAME wins over WM_NAME";
    EXPECT_EQ(w->width, 320u);
    EXPECT_EQ(w->height, 200u);
    EXPECT_FALSE(w->minimised);

    ASSERT_TRUE(find(*windows, latin1));
    EXPECT_EQ(find(*windows, latin1)->title, "Café") << "WM_NAME of type STRING is Latin-1";
    ASSERT_TRUE(find(*windows, iconic));
    EXPECT_TRUE(find(*windows, iconic)->minimised);
    ASSERT_TRUE(find(*windows, hidden));
    EXPECT_TRUE(find(*windows, hidden)->minimised);
    ASSERT_TRUE(find(*windows, unmapped));
    EXPECT_TRUE(find(*windows, unmapped)->minimised);
    EXPECT_FALSE(find(*windows, popup)) << "override-redirect windows are not application windows";
    EXPECT_FALSE(find(*windows, inputOnly));

    // Front-most first: the last window mapped is on top.
    const auto position = [&](xcb_window_t id) { return find(*windows, id) - windows->data(); };
    // Subtracting the vector's start turns a found pointer into an index. `hidden` was created
    // after `iconic`, so it must have the smaller one.
    EXPECT_LT(position(hidden), position(iconic));
    EXPECT_LT(position(latin1), position(plain));
}

TEST_F(XcbCaptureBackendTest, CapturesAWindowWithItsColoursInTheRightChannels) {
    // Three different channel values make a swap visible: with red and blue exchanged the pixel
    // would read 0x1020d0.
    const auto w = m_desktop.create(NewWindow("Red").at(50, 60).size(123, 77).colour(0xd02010));
    for (const bool sharedMemory : {true, false}) {
        auto backend = open(sharedMemory);
        auto picture = backend->capture(test::window(w, "Red", 123, 77));
        ASSERT_TRUE(picture) << picture.error();
        // Proves which path ran; a silent fallback would otherwise test the same path twice.
        EXPECT_EQ(backend->lastCaptureUsedSharedMemory(), sharedMemory);
        ASSERT_EQ(picture->width, 123u);
        ASSERT_EQ(picture->height, 77u);
        EXPECT_EQ(pixelAt(*picture, 0, 0), 0xd02010u);
        // The last pixel of a 123 by 77 picture, which a wrong row length or a cut-off copy would
        // miss.
        EXPECT_EQ(pixelAt(*picture, 122, 76), 0xd02010u);
    }
}

TEST_F(XcbCaptureBackendTest, SharedMemoryAndGetImageGiveTheSamePixels) {
    m_desktop.create(NewWindow("A").at(0, 0).size(640, 360).colour(0x112233));
    m_desktop.create(NewWindow("B").at(600, 300).size(300, 200).colour(0xa0b0c0));
    auto shm = open(true);
    auto plain = open(false);
    // One monitor record serves both back ends, so they are asked for the same area.
    const auto monitor = shm->listMonitors().value().front();
    const auto a = shm->capture(monitor);
    const auto b = plain->capture(monitor);
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->width, b->width);
    ASSERT_EQ(a->height, b->height);
    for (std::uint32_t y = 0; y < a->height; ++y)
        for (std::uint32_t x = 0; x < a->width; ++x)
            ASSERT_EQ(pixelAt(*a, x, y), pixelAt(*b, x, y)) << x << "," << y;
    // Two equally blank pictures would pass the comparison too. B covers columns 600 to 899 and
    // rows 300 to 499, so this point lies in B and outside A.
    EXPECT_EQ(pixelAt(*a, 700, 400), 0xa0b0c0u);
}

TEST_F(XcbCaptureBackendTest, OneOffPicturesSkipSharedMemoryAndAreTheSame) {
    const auto w = m_desktop.create(NewWindow("Once").at(30, 30).size(211, 97).colour(0x5566ee));
    const WindowInfo window = test::window(w, "Once", 211, 97);
    auto streaming = open(true);
    auto oneOff = open(true);
    oneOff->preferOneOffCaptures();
    const auto a = streaming->capture(window);
    const auto b = oneOff->capture(window);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(streaming->lastCaptureUsedSharedMemory());
    EXPECT_FALSE(oneOff->lastCaptureUsedSharedMemory());
    ASSERT_EQ(b->width, 211u);
    ASSERT_EQ(b->height, 97u);
    for (std::uint32_t y = 0; y < b->height; ++y)
        for (std::uint32_t x = 0; x < b->width; ++x)
            ASSERT_EQ(pixelAt(*a, x, y), pixelAt(*b, x, y)) << x << "," << y;
    // Also once a segment exists: the hint holds for the rest of the back end's life.
    streaming->preferOneOffCaptures();
    ASSERT_TRUE(streaming->capture(window));
    EXPECT_FALSE(streaming->lastCaptureUsedSharedMemory());
}

TEST_F(XcbCaptureBackendTest, PicturesStayValidWhileLaterOnesAreTaken) {
    // A session hands a picture to the encoder and goes on capturing: shared-memory buffers must not be reused
    // under a picture that is still held.
    const auto w = m_desktop.create(NewWindow("First").size(100, 100).colour(0x0000ff));
    auto backend = open(true);
    const auto first = backend->capture(test::window(w, "", 100, 100));
    ASSERT_TRUE(first);
    // The first picture has to outlive its window as well as the later captures.
    m_desktop.destroy(w);
    const auto w2 = m_desktop.create(NewWindow("Second").size(100, 100).colour(0x00ff00));
    std::vector<Picture> held;
    // Holding all six results keeps their buffers in use together; the differing colours would
    // show if one had been written over `first`.
    for (int i = 0; i < 6; ++i) {
        auto later = backend->capture(test::window(w2, "", 100, 100));
        ASSERT_TRUE(later) << later.error();
        EXPECT_EQ(pixelAt(*later, 50, 50), 0x00ff00u);
        held.push_back(std::move(*later));
    }
    EXPECT_EQ(pixelAt(*first, 50, 50), 0x0000ffu);
}

TEST_F(XcbCaptureBackendTest, AWindowReachingPastTheScreenEdgeIsCapturedAtFullSize) {
    // Without a compositor the server refuses GetImage for a window that is partly off the screen.
    const std::int16_t x = std::int16_t(m_desktop.screenWidth() - 100);
    // Only window columns 0 to 99 are on the screen and 100 to 299 lie beyond it, hence the probes
    // at 50 and 250.
    const auto w = m_desktop.create(NewWindow("Edge").at(x, 20).size(300, 80).colour(0x33aa55));
    for (const bool sharedMemory : {true, false}) {
        auto backend = open(sharedMemory);
        const auto picture = backend->capture(test::window(w, "Edge", 300, 80));
        ASSERT_TRUE(picture) << picture.error();
        ASSERT_EQ(picture->width, 300u);
        ASSERT_EQ(picture->height, 80u);
        EXPECT_EQ(pixelAt(*picture, 50, 40), 0x33aa55u) << "the visible part";
        EXPECT_EQ(pixelAt(*picture, 250, 40), 0x000000u) << "the part beyond the edge";
    }
}

TEST_F(XcbCaptureBackendTest, CapturesFollowTheWindowsCurrentSize) {
    const auto w = m_desktop.create(NewWindow("Grows").size(100, 100));
    auto backend = open();
    // This record keeps saying 100 by 100 after the resize, so the second capture must take its
    // size from the server.
    const WindowInfo listed = test::window(w, "Grows", 100, 100);
    ASSERT_EQ(backend->capture(listed)->width, 100u);
    m_desktop.resize(w, 400, 250);
    const auto grown = backend->capture(listed);
    ASSERT_TRUE(grown);
    EXPECT_EQ(grown->width, 400u);
    EXPECT_EQ(grown->height, 250u);
}

TEST_F(XcbCaptureBackendTest, UncapturableWindowsGiveErrorTexts) {
    const auto unmapped = m_desktop.create(NewWindow("Unmapped").unmapped());
    const auto gone = m_desktop.create(NewWindow("Gone"));
    m_desktop.destroy(gone);
    auto backend = open();
    const auto notShown = backend->capture(test::window(unmapped, "", 200, 150));
    ASSERT_FALSE(notShown);
    // The window exists but isn't viewable, which X answers with BadMatch; a destroyed window gets
    // a different text.
    EXPECT_EQ(notShown.error(), "Failed to capture the window: X error BadMatch");
    const auto destroyed = backend->capture(test::window(gone, "", 200, 150));
    ASSERT_FALSE(destroyed);
    EXPECT_EQ(destroyed.error(), "Failed to capture the window: it no longer exists");
    // The connection survives both errors.
    EXPECT_TRUE(backend->listMonitors());
}

TEST_F(XcbCaptureBackendTest, MonitorsComeFromRandrWithTheirPlaceOnTheDesktop) {
    auto backend = open();
    const auto whole = backend->listMonitors();
    ASSERT_TRUE(whole) << whole.error();
    // Needs a test server that starts with exactly one monitor spanning the screen.
    ASSERT_EQ(whole->size(), 1u);
    EXPECT_EQ(whole->front().width, m_desktop.screenWidth());
    EXPECT_EQ(whole->front().height, m_desktop.screenHeight());
    EXPECT_FALSE(whole->front().name.empty());

    const auto half = std::uint16_t(m_desktop.screenWidth() / 2);
    m_desktop.addMonitor("KORVEX-LEFT", 0, 0, half, m_desktop.screenHeight());
    const auto right = m_desktop.addMonitor("KORVEX-RIGHT", std::int16_t(half), 0, half, m_desktop.screenHeight());
    m_desktop.create(NewWindow("On the right").at(half + 60, 100).size(50, 40).colour(0x7744ee));

    // The same back end was opened before the monitors were added, so a list remembered from the
    // first call would fail here.
    const auto monitors = backend->listMonitors();
    ASSERT_TRUE(monitors);
    const auto it =
        std::find_if(monitors->begin(), monitors->end(), [](const MonitorInfo& m) { return m.name == "KORVEX-RIGHT"; });
    ASSERT_NE(it, monitors->end());
    EXPECT_EQ(it->id, right) << "a monitor is identified by its RandR name";
    EXPECT_EQ(it->x, half);
    const auto picture = backend->capture(*it);
    ASSERT_TRUE(picture) << picture.error();
    EXPECT_EQ(picture->width, half);
    // The window starts 60 pixels right of the monitor's edge at row 100 and measures 50 by 40, so
    // it fills picture columns 60 to 109 and rows 100 to 139.
    EXPECT_EQ(pixelAt(*picture, 70, 110), 0x7744eeu) << "the picture starts at the monitor's left edge";
}

TEST_F(XcbCaptureBackendTest, MonitorsThatClaimTheOutputsAreTheWholeList) {
    // How the benchmark builds a two-monitor desktop: the server's own monitor gives way to the ones added.
    const auto half = std::uint16_t(m_desktop.screenWidth() / 2);
    const auto left = m_desktop.addMonitor("KORVEX-A", 0, 0, half, m_desktop.screenHeight(), /*claimOutputs=*/true);
    // Claims no outputs: RandR would take them away from the first monitor and delete it once it
    // had none left.
    const auto right = m_desktop.addMonitor("KORVEX-B", std::int16_t(half), 0, half, m_desktop.screenHeight());
    auto backend = open();
    const auto monitors = backend->listMonitors();
    ASSERT_TRUE(monitors) << monitors.error();
    std::vector<std::uint32_t> ids;
    for (const MonitorInfo& m : *monitors)
        ids.push_back(m.id);
    // Sorting both sides leaves the order open, while the comparison still catches a missing or an
    // extra monitor.
    std::sort(ids.begin(), ids.end());
    std::vector<std::uint32_t> expected{left, right};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ids, expected);
}

} // namespace
} // namespace korvex::screen_sources
