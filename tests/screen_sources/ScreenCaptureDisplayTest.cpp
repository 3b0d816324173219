/*
 * Runs the listing, thumbnail and streaming commands against a real X display and checks the PNG,
 * JPEG and JSON that come out. The tests make windows through a desktop helper and pass the ids it
 * returns to the commands. A stream's messages go to a recording channel, which the tests wait on
 * because the frames arrive from another thread. The stop command takes no argument, so the
 * running capture is state shared by the whole process, and the fixture stops it after each test.
 */
#include "RecordingChannel.h"
#include "TestDesktop.h"
#include "TestImages.h"
#include "screen_sources/ScreenSources.h"

#include <gtest/gtest.h>
#include <thread>

namespace korvex::screen_sources {
namespace {

using test::NewWindow;
using test::RecordingChannel;
using test::TestDesktop;

/// The host's commands, exactly as the command bridge calls them, against the private Xvfb.
class ScreenCaptureDisplayTest : public ::testing::Test {
protected:
    // gtest calls this before it destroys the fixture, so a stream left running by a failed
    // assertion is told to stop while the desktop object still exists.
    void TearDown() override { stopScreenCapture(); }

    // Gives the first record with that name, or null. The pointer leads into `list`, so it must
    // not be used after the list is gone.
    static const framework::Json* byName(const framework::Json& list, const std::string& name) {
        for (const auto& source : list)
            if (source.at("name") == name)
                return &source;
        return nullptr;
    }

    TestDesktop m_desktop;
};

TEST_F(ScreenCaptureDisplayTest, ListsTheMonitorThenOnlyTheWindowsAUserCouldPick) {
    const auto editor = m_desktop.create(NewWindow("Editor").at(40, 40).size(320, 200).colour(0xcc3311));
    const auto square = m_desktop.create(NewWindow("Square").at(500, 300).size(80, 80).colour(0x22bb44));
    // The windows left out sit clear of the two above: without a compositor, covered parts of a window read back
    // as whatever the server has there.
    for (NewWindow window : {NewWindow("Narrow").size(79, 200), NewWindow("Flat").size(200, 79), NewWindow("   "),
                             NewWindow("Iconic").iconic(), NewWindow("Hidden").hidden(),
                             NewWindow("Unmapped").unmapped(), NewWindow("Tooltip").popup()})
        m_desktop.create(window.at(800, 400));

    const CommandResult result = listScreenSources();
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_GE(result.value.size(), 3u);

    const auto& screen = result.value[0];
    EXPECT_EQ(screen.at("kind"), "screen");
    EXPECT_EQ(screen.at("width"), 1280);
    EXPECT_EQ(screen.at("height"), 720);
    const auto monitorPng = test::decodePngBase64(screen.at("thumbnail").get<std::string>());
    ASSERT_TRUE(monitorPng);
    EXPECT_EQ(monitorPng->width, 1280u);
    // The editor spans 40 to 360 across and 40 to 240 down, so the screen point (200, 140) is its
    // centre and the monitor's picture must show its colour there.
    EXPECT_EQ(monitorPng->at(200, 140), (std::array<int, 4>{0xcc, 0x33, 0x11, 255}));

    std::vector<std::string> windowNames;
    for (std::size_t i = 1; i < result.value.size(); ++i) {
        EXPECT_EQ(result.value[i].at("kind"), "window") << "monitors come first";
        windowNames.push_back(result.value[i].at("name"));
    }
    // The window created later comes first. Comparing the whole list also proves that none of the
    // seven windows made in the loop got in.
    EXPECT_EQ(windowNames, (std::vector<std::string>{"Square", "Editor"}));

    const auto* listed = byName(result.value, "Editor");
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->at("id"), editor);
    EXPECT_EQ(listed->at("width"), 320);
    const auto png = test::decodePngBase64(listed->at("thumbnail").get<std::string>());
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 320u);
    EXPECT_EQ(png->height, 200u);
    // Here the coordinates count from the window's own corner, not the screen's: (160, 100) is the
    // centre of 320x200.
    EXPECT_EQ(png->at(160, 100), (std::array<int, 4>{0xcc, 0x33, 0x11, 255}));
    EXPECT_EQ(byName(result.value, "Square")->at("id"), square);
}

TEST_F(ScreenCaptureDisplayTest, ThumbnailFindsWindowsTheListLeavesOutAndNamesWhatItCannotFind) {
    const auto narrow = m_desktop.create(NewWindow("Narrow").size(79, 120).colour(0x0000ff));
    const auto blank = m_desktop.create(NewWindow(" \t "));
    const auto iconic = m_desktop.create(NewWindow("Iconic").iconic());
    const auto unmapped = m_desktop.create(NewWindow("Unmapped").unmapped());
    const auto popup = m_desktop.create(NewWindow("Tooltip").popup());

    // These three are too narrow, blank in title or minimised, which keeps them out of the list
    // but must not stop a thumbnail request by id.
    for (const auto id : {narrow, blank, iconic}) {
        const CommandResult result = captureSourceThumbnail("window", id);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_TRUE(test::decodePngBase64(result.value.get<std::string>()));
    }
    const CommandResult notViewable = captureSourceThumbnail("window", unmapped);
    EXPECT_FALSE(notViewable.ok);
    EXPECT_EQ(notViewable.error, "Failed to capture the window: X error BadMatch") << "found, but not capturable";

    // Unlike the unmapped window, the popup already fails in the lookup, so no X error text
    // appears.
    EXPECT_EQ(captureSourceThumbnail("window", popup).error, "Window not found");
    // The low 32 bits of this id are those of an existing window, so it would be found if the
    // argument were cut to 32 bits.
    EXPECT_EQ(captureSourceThumbnail("window", (std::uint64_t(1) << 32) + narrow).error, "Window not found");
    // This relies on the display's monitor not having the id 1.
    EXPECT_EQ(captureSourceThumbnail("screen", 1).error, "Monitor not found");
    EXPECT_EQ(captureSourceThumbnail("Screen", 1).error, "Unknown source kind");

    const auto monitorId = listScreenSources().value[0].at("id").get<std::uint64_t>();
    const CommandResult screen = captureSourceThumbnail("screen", monitorId);
    ASSERT_TRUE(screen.ok) << screen.error;
    EXPECT_EQ(test::decodePngBase64(screen.value.get<std::string>())->height, 720u);
}

TEST_F(ScreenCaptureDisplayTest, StreamsTheMonitorScaledAndEndsOnStop) {
    m_desktop.create(NewWindow("Marker").at(0, 0).size(640, 360).colour(0x2050e0));
    const auto monitorId = listScreenSources().value[0].at("id").get<std::uint64_t>();

    RecordingChannel page;
    const CommandResult started = startScreenCapture("screen", monitorId, 30, page.channel());
    ASSERT_TRUE(started.ok) << started.error;
    ASSERT_TRUE(page.waitFrames(3));
    stopScreenCapture();
    // Waiting for the message itself makes the check of the last message valid even if the stop
    // returns before the capture thread has sent it.
    ASSERT_TRUE(page.waitEnded());

    const auto messages = page.accepted();
    EXPECT_EQ(messages.back().dump(), R"({"event":"ended"})");
    const auto& frame = messages.front();
    ASSERT_EQ(frame.at("event"), "frame");
    // The larger side is brought down to 960: 960 / 1280 = 0.75, and 720 * 0.75 = 540.
    EXPECT_EQ(frame.at("data").at("width"), 960);
    EXPECT_EQ(frame.at("data").at("height"), 540);
    // JPEG is lossy, so the colour is compared with a tolerance of 10, where the PNG thumbnails
    // are compared exactly.
    const auto jpeg = test::decodeJpeg(test::decodeBase64(frame.at("data").at("b64").get<std::string>()).value());
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->width, 960u);
    // The marker covers the top-left quarter of the screen, so the top-left quarter of the frame.
    EXPECT_TRUE(test::near(jpeg->at(200, 120), test::rgbOf(0x2050e0), 10));
}

TEST_F(ScreenCaptureDisplayTest, AStreamEndsWhenItsWindowIsDestroyed) {
    const auto w = m_desktop.create(NewWindow("Short-lived").size(400, 300).colour(0xffcc00));
    RecordingChannel page;
    ASSERT_TRUE(startScreenCapture("window", w, 60, page.channel()).ok);
    ASSERT_TRUE(page.waitFrames(2));
    EXPECT_EQ(page.accepted().front().at("data").at("width"), 400);
    // Two frames have arrived by now, so the stream was running and its end can be put down to the
    // lost window.
    m_desktop.destroy(w);
    ASSERT_TRUE(page.waitEnded());
}

TEST_F(ScreenCaptureDisplayTest, AStreamEndsWhenThePageCanNoLongerBeReached) {
    const auto w = m_desktop.create(NewWindow("Shared").size(400, 300));
    RecordingChannel page(/*acceptSends=*/3);
    ASSERT_TRUE(startScreenCapture("window", w, 60, page.channel()).ok);
    // The page refuses everything after its third message, `ended` included. The wait still
    // succeeds because it searches the refused messages along with the accepted ones.
    ASSERT_TRUE(page.waitEnded());
    const auto attempts = page.attempts();
    ASSERT_EQ(attempts.size(), 5u) << "three frames, the refused one, then the attempt at ended";
    EXPECT_EQ(attempts.back().at("event"), "ended");
}

// The block runs in a child process, which therefore makes a desktop of its own. std::exit does
// not destroy the block's local objects, so the capture is not stopped first and is still running
// while static objects go. Exit code 3 keeps a failed start from passing for a good quit.
TEST_F(ScreenCaptureDisplayTest, TheProcessCanQuitWhileACaptureRuns) {
    // The detached threads keep running while exit() destroys static objects; nothing they use may be among them.
    // Run with a sanitizer build this also catches use after free.
    EXPECT_EXIT(
        {
            TestDesktop desktop;
            desktop.create(NewWindow("Busy").size(1280, 720).colour(0x445566));
            const auto monitorId = listScreenSources().value[0].at("id").get<std::uint64_t>();
            RecordingChannel page;
            if (!startScreenCapture("screen", monitorId, 60, page.channel()).ok || !page.waitFrames(2))
                std::exit(3);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace korvex::screen_sources
