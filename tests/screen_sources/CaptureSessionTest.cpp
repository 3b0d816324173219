/*
 * Drives capture sessions from their start to the closing ended message over a fake back end, and
 * reads what a recording channel received. A test fills in m_script, calls start, then waits on
 * the channel for frames or the end, and on the probe until the back ends are destroyed. Stopping
 * is process-wide: it needs no service object, and a new start also ends the session begun by an
 * earlier one. The tests before the fixture check the frame interval and the event texts without
 * any session.
 */
#include "screen_sources/CaptureSession.h"
#include "FakeBackend.h"
#include "RecordingChannel.h"
#include "common/Base64.h"
#include "screen_sources/CaptureControl.h"
#include "screen_sources/ScreenSourceService.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace korvex::screen_sources {
namespace {

using test::monitor;
using test::RecordingChannel;
using test::window;

struct IntervalCase {
    std::uint32_t fps;
    std::int64_t ms;
};

// googletest finds this overload by argument-dependent lookup and uses it to show the parameter;
// without it, a failure would print raw bytes.
void PrintTo(const IntervalCase& c, std::ostream* os) {
    *os << c.fps << " fps";
}

class FrameIntervalTest : public ::testing::TestWithParam<IntervalCase> {};

TEST_P(FrameIntervalTest, ClampsTheRateAndRoundsDown) {
    EXPECT_EQ(frameInterval(GetParam().fps).count(), GetParam().ms) << GetParam().fps << " fps";
}

// The expected value is 1000 divided by the rate, after the rate is limited to 1 to 60. So 7 gives
// 142 (142.86 cut off), 61 gives the 16 of 60, and 0 gives 1000 instead of a division by zero.
INSTANTIATE_TEST_SUITE_P(Rates, FrameIntervalTest,
                         ::testing::Values(IntervalCase{0, 1000}, IntervalCase{1, 1000}, IntervalCase{7, 142},
                                           IntervalCase{12, 83}, IntervalCase{30, 33}, IntervalCase{60, 16},
                                           IntervalCase{61, 16}, IntervalCase{1000, 16}, IntervalCase{4294967295u, 16}),
                         korvex::test::PrintedName());

TEST(CaptureEvents, FrameAndEndedHaveExactlyTheirFields) {
    EXPECT_EQ(frameEvent("QUJD", 960, 540),
              framework::Json::parse(R"({"event":"frame","data":{"b64":"QUJD","width":960,"height":540}})"));
    // Compared as text, so that even an empty or null data member would show.
    EXPECT_EQ(endedEvent().dump(), R"({"event":"ended"})");
}

TEST(CaptureEvents, TheFrameTextWrittenDirectlyIsTheJsonLibrarysTextByteForByte) {
    // The same string is used for every case and starts out filled, so the writer must replace the
    // old content rather than append to it.
    std::string text = "left over from the previous frame";
    std::vector<std::uint8_t> jpeg;
    // The lengths 0 to 9 meet each remainder by three several times, and the remainder decides the
    // padding. They must stay in ascending order, because jpeg only grows.
    for (std::size_t length : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 100u, 1000u, 80001u}) {
        while (jpeg.size() < length)
            jpeg.push_back(std::uint8_t(jpeg.size() * 37 + 11));
        // 4294967295 is the largest 32-bit value; a writer that treated it as signed, or left room
        // for too few digits, would differ from the library here.
        for (const auto& [w, h] : {std::pair{960u, 540u}, std::pair{1u, 1u}, std::pair{4294967295u, 7u}}) {
            writeFrameEventText(jpeg, w, h, text);
            ASSERT_EQ(text, frameEvent(encodeBase64(jpeg), w, h).dump()) << length << " bytes, " << w << "x" << h;
        }
    }
}

/// Sessions over the fake back end. Every test waits for its sessions to end, so none leaks into the next one
/// through the process-wide capture state.
class CaptureSessionTest : public ::testing::Test {
protected:
    // The tests for failing starts rely on the ids that are absent here: there is no monitor 3 or
    // 99 and no window 13.
    void SetUp() override {
        m_script.monitors = {monitor(1, "4K", 3840, 2160), monitor(2, "HD", 1920, 1080)};
        m_script.windows = {window(10, "Small", 640, 480), window(11, "Strip", 5000, 3),
                            window(12, "Minimised", 300, 200, true)};
        m_script.colours = {{1, 0x3366cc}, {10, 0xcc6633}};
    }
    // A failed ASSERT leaves the test body with its session still running, so the stop is repeated
    // here. It must come before the wait, since a running stream keeps its back end alive.
    void TearDown() override {
        ScreenSourceService::stopScreenCapture();
        EXPECT_TRUE(m_probe->waitAllDestroyed()) << "a capture thread is still running";
    }

    // Builds a new service on each call, so a change made to m_script before a start applies to
    // that start. The probe is shared by all of them, and its counts add up over the whole test.
    ScreenSourceService service() const { return ScreenSourceService(test::fakeFactory(m_script, m_probe)); }

    // The service is a temporary that is gone when this returns, so a session has to keep running
    // without it.
    CommandResult start(const std::string& kind, std::uint64_t id, std::uint32_t fps, const RecordingChannel& page) {
        return service().startScreenCapture(kind, id, fps, page.channel());
    }

    static std::vector<framework::Json> frames(const std::vector<framework::Json>& messages) {
        std::vector<framework::Json> out;
        for (const auto& m : messages)
            if (m.at("event") == "frame")
                out.push_back(m);
        return out;
    }

    test::FakeScript m_script;
    std::shared_ptr<test::FakeProbe> m_probe = std::make_shared<test::FakeProbe>();
};

TEST_F(CaptureSessionTest, StreamsScaledJpegFramesUntilStoppedThenSendsEndedOnce) {
    RecordingChannel page;
    const CommandResult result = start("screen", 1, 60, page);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_TRUE(result.value.is_null());
    ASSERT_TRUE(page.waitFrames(3));

    ScreenSourceService::stopScreenCapture();
    ASSERT_TRUE(page.waitEnded());
    ASSERT_TRUE(m_probe->waitAllDestroyed());
    EXPECT_EQ(m_probe->oneOffHints, 0) << "a stream keeps the back end's fastest way of taking pictures";

    // Read only after ended has arrived and the back ends are gone, so the list is complete and
    // its last entry is final.
    const auto messages = page.accepted();
    ASSERT_EQ(messages.back(), framework::Json::parse(R"({"event":"ended"})"));
    EXPECT_FALSE(messages.back().contains("data"));
    // The bound leaves out the last message, which was checked above as the ended event.
    for (std::size_t i = 0; i + 1 < messages.size(); ++i) {
        const auto& m = messages[i];
        ASSERT_EQ(m.at("event"), "frame") << "only frames come before the one ended";
        ASSERT_EQ(m.size(), 2u);
        ASSERT_EQ(m.at("data").size(), 3u);
        EXPECT_EQ(m.at("data").at("width"), 960);
        EXPECT_EQ(m.at("data").at("height"), 540);
        const auto jpeg = test::decodeJpeg(test::decodeBase64(m.at("data").at("b64").get<std::string>()).value());
        ASSERT_TRUE(jpeg) << "frame " << i << " is not a Base64 JPEG";
        EXPECT_EQ(jpeg->width, 960u);
        EXPECT_EQ(jpeg->height, 540u);
        // JPEG is lossy, so the colour is compared with a tolerance of 8 instead of exactly.
        EXPECT_TRUE(test::near(jpeg->at(100, 100), test::rgbOf(0x3366cc), 8));
    }
}

struct FrameSizeCase {
    std::string kind;
    std::uint64_t id;
    std::uint32_t width, height;
};

void PrintTo(const FrameSizeCase& c, std::ostream* os) {
    *os << c.kind << " " << c.id;
}

// Uses WithParamInterface because the fixture already derives from Test; TestWithParam would bring
// in a second Test base.
class FrameSizeTest : public CaptureSessionTest, public ::testing::WithParamInterface<FrameSizeCase> {};

TEST_P(FrameSizeTest, SendsFramesAtTheScaledSize) {
    RecordingChannel page;
    ASSERT_TRUE(start(GetParam().kind, GetParam().id, 60, page).ok);
    ASSERT_TRUE(page.waitFrames(1));
    // The session is still streaming while this copy is examined; TearDown stops it.
    const auto frame = frames(page.accepted()).front();
    EXPECT_EQ(frame.at("data").at("width"), GetParam().width);
    EXPECT_EQ(frame.at("data").at("height"), GetParam().height);
    const auto jpeg = test::decodeJpeg(test::decodeBase64(frame.at("data").at("b64").get<std::string>()).value());
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->width, GetParam().width);
    EXPECT_EQ(jpeg->height, GetParam().height);
}

// The longer side is limited to 960: 3840x2160 is divided by 4 and 1920x1080 by 2, while 640x480
// is not enlarged. For 5000x3 the height works out as 0.576, and 1 is expected.
INSTANTIATE_TEST_SUITE_P(Sources, FrameSizeTest,
                         ::testing::Values(FrameSizeCase{"screen", 1, 960, 540},  // 3840x2160
                                           FrameSizeCase{"screen", 2, 960, 540},  // 1920x1080
                                           FrameSizeCase{"window", 10, 640, 480}, // small enough already
                                           FrameSizeCase{"window", 11, 960, 1},   // 5000x3: never a side of 0
                                           FrameSizeCase{"window", 12, 300, 200}),
                         korvex::test::PrintedName()); // minimised windows stream too

TEST_F(CaptureSessionTest, AFailedCaptureEndsTheSession) {
    // Captures count from one, so the third fails and exactly two frames come before ended. Nobody
    // calls stop: the failure alone must end the session.
    m_script.failCaptureFrom = 3;
    RecordingChannel page;
    ASSERT_TRUE(start("window", 10, 60, page).ok);
    ASSERT_TRUE(page.waitEnded());
    ASSERT_TRUE(m_probe->waitAllDestroyed());
    const auto messages = page.accepted();
    EXPECT_EQ(frames(messages).size(), 2u);
    EXPECT_EQ(messages.back().at("event"), "ended");
}

TEST_F(CaptureSessionTest, APictureThatCannotBeEncodedIsSkipped) {
    // Unlike a failed capture, an empty picture must not end the session; the first frame to reach
    // the page is already one of full size.
    m_script.emptyCaptures = 2;
    RecordingChannel page;
    ASSERT_TRUE(start("window", 10, 60, page).ok);
    ASSERT_TRUE(page.waitFrames(2));
    EXPECT_EQ(frames(page.accepted()).front().at("data").at("width"), 640);
}

TEST_F(CaptureSessionTest, AWindowThatHasGoneEndsBothThreads) {
    // The channel takes two sends and refuses the rest, and that refusal is the only thing that
    // ends this session. The ended message is refused as well, so the test waits on the probe and
    // reads attempts, which includes refused sends.
    RecordingChannel page(/*acceptSends=*/2);
    ASSERT_TRUE(start("screen", 2, 60, page).ok);
    // The capture thread owns the back end: its destruction shows that thread has left too.
    ASSERT_TRUE(m_probe->waitAllDestroyed());
    const auto attempts = page.attempts();
    ASSERT_EQ(attempts.size(), 4u) << "two frames, the refused frame, then one attempt at ended";
    EXPECT_EQ(attempts[2].at("event"), "frame");
    EXPECT_EQ(attempts[3].at("event"), "ended");
}

TEST_F(CaptureSessionTest, AFailingStartStillEndsTheRunningSession) {
    RecordingChannel first;
    ASSERT_TRUE(start("screen", 1, 60, first).ok);
    ASSERT_TRUE(first.waitFrames(2));

    RecordingChannel second;
    const CommandResult refused = start("screen", 99, 60, second);
    EXPECT_EQ(refused.error, "Monitor not found");
    // Frames accepted before start returned are legitimate. From this index on only ended may
    // follow, and it may arrive on either side of the return.
    const std::size_t sentBeforeReturn = first.accepted().size();

    ASSERT_TRUE(first.waitEnded());
    ASSERT_TRUE(m_probe->waitAllDestroyed());
    const auto messages = first.accepted();
    for (std::size_t i = sentBeforeReturn; i < messages.size(); ++i)
        EXPECT_EQ(messages[i].at("event"), "ended") << "a frame arrived after the next start had returned";
    EXPECT_EQ(messages.back().at("event"), "ended");
    // A refused start sends its own page nothing at all, not even ended; the returned error is the
    // whole answer.
    EXPECT_TRUE(second.attempts().empty());
}

TEST_F(CaptureSessionTest, ANewStartReplacesTheRunningSessionFromAnyWindow) {
    RecordingChannel first;
    ASSERT_TRUE(start("screen", 1, 60, first).ok);
    ASSERT_TRUE(first.waitFrames(1));

    RecordingChannel second;
    // The new session differs in kind, id and channel, yet it replaces the first, because there is
    // one session for the process rather than one for each page or source.
    ASSERT_TRUE(start("window", 10, 60, second).ok);
    const std::size_t sentBeforeReturn = first.accepted().size();
    ASSERT_TRUE(first.waitEnded());
    ASSERT_TRUE(second.waitFrames(2));
    const auto old = first.accepted();
    for (std::size_t i = sentBeforeReturn; i < old.size(); ++i)
        EXPECT_EQ(old[i].at("event"), "ended");
    // A width of 640 belongs to window 10; a frame from the replaced screen session would be 960
    // wide.
    EXPECT_EQ(frames(second.accepted()).front().at("data").at("width"), 640);

    ScreenSourceService::stopScreenCapture();
    ASSERT_TRUE(second.waitEnded());
}

TEST_F(CaptureSessionTest, ASessionCaughtMidRoundByANewStartSendsNoFurtherFrame) {
    // The earlier session's capture thread is inside a capture for the whole 80 ms during which the flag is clear,
    // so it never sees the flag down; it must still not stream once the new start has returned.
    m_script.gate = std::make_shared<test::CaptureGate>();
    // Only window 10 is held at the gate, so the replacing session on screen 2 can capture while
    // the old one is stuck.
    m_script.gatedSource = 10;
    RecordingChannel first;
    // One capture may pass, which yields the frame awaited below; the next one then blocks inside
    // the back end.
    m_script.gate->allow(1);
    ASSERT_TRUE(start("window", 10, 60, first).ok);
    ASSERT_TRUE(first.waitFrames(1));
    ASSERT_TRUE(m_probe->waitCaptures(2)) << "the second capture is under way, held at the gate";

    RecordingChannel second;
    ASSERT_TRUE(start("screen", 2, 60, second).ok);
    const std::size_t sentBeforeReturn = first.accepted().size();
    // Opened only after the count is taken. The held capture now finishes with a picture that the
    // old session must throw away, and without this step its thread would stay blocked and never
    // send ended.
    m_script.gate->openForGood();

    ASSERT_TRUE(first.waitEnded());
    ASSERT_TRUE(second.waitFrames(1));
    const auto old = first.accepted();
    for (std::size_t i = sentBeforeReturn; i < old.size(); ++i)
        EXPECT_EQ(old[i].at("event"), "ended") << "the replaced session sent a frame after the new start returned";
}

TEST_F(CaptureSessionTest, AOneFramePerSecondSessionStillEndsOnStop) {
    RecordingChannel page;
    // A rate of 0 is raised to one frame a second, so the stop most likely falls into the long
    // pause after the first frame, and ended must still arrive.
    ASSERT_TRUE(start("window", 10, 0, page).ok);
    ASSERT_TRUE(page.waitFrames(1));
    ScreenSourceService::stopScreenCapture();
    EXPECT_TRUE(page.waitEnded());
}

struct StartErrorCase {
    std::string kind;
    std::uint64_t id;
    std::string error;
};

void PrintTo(const StartErrorCase& c, std::ostream* os) {
    *os << c.kind << " " << c.id;
}

class StartErrorTest : public CaptureSessionTest, public ::testing::WithParamInterface<StartErrorCase> {};

TEST_P(StartErrorTest, AnswersWithTheErrorTextAndStreamsNothing) {
    RecordingChannel page;
    const CommandResult result = start(GetParam().kind, GetParam().id, 30, page);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, GetParam().error);
    EXPECT_TRUE(page.attempts().empty());
    // The refusal has to come before any picture is taken.
    EXPECT_EQ(m_probe->captures, 0);
}

// "Screen" shows that the kind is matched by case. The last id is 4294967306, whose low 32 bits
// are 10: if it were cut to 32 bits it would match an existing window instead of being refused.
INSTANTIATE_TEST_SUITE_P(Texts, StartErrorTest,
                         ::testing::Values(StartErrorCase{"Screen", 1, "Unknown source kind"},
                                           StartErrorCase{"tab", 1, "Unknown source kind"},
                                           StartErrorCase{"screen", 3, "Monitor not found"},
                                           StartErrorCase{"window", 13, "Window not found"},
                                           StartErrorCase{"window", (std::uint64_t(1) << 32) + 10, "Window not found"}),
                         korvex::test::PrintedName());

TEST_F(CaptureSessionTest, ListingFailuresAreTheStartsError) {
    m_script.monitorListError = "monitors unavailable";
    RecordingChannel page;
    EXPECT_EQ(start("screen", 1, 30, page).error, "monitors unavailable");
    // The monitor error is still set at this point, yet the start of a window must report the
    // error from opening.
    m_script.openError = "Cannot open the X display \"\"";
    EXPECT_EQ(start("window", 10, 30, page).error, "Cannot open the X display \"\"");
    EXPECT_TRUE(page.attempts().empty());
}

TEST_F(CaptureSessionTest, StartSetsTheFlagAndStopClearsIt) {
    // Monitor 99 does not exist, so the flag is observed with no session running that could affect
    // it.
    RecordingChannel page;
    (void)start("screen", 99, 30, page);
    EXPECT_TRUE(CaptureControl::flag()) << "a start sets the flag even when it then fails";
    ScreenSourceService::stopScreenCapture();
    EXPECT_FALSE(CaptureControl::flag());
}

} // namespace
} // namespace korvex::screen_sources
