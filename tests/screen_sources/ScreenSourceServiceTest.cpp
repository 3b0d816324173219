/*
 * Checks the listing and thumbnail commands without a display, over a scripted back end. A test
 * describes monitors, windows and failures in the script, builds a service from it and runs one
 * command. It then judges the JSON records, the decoded pictures or the exact error text. What the
 * back ends were asked to do is read from a probe they share, which shows how many captures were
 * made and whether they overlapped.
 */
#include "screen_sources/ScreenSourceService.h"
#include "FakeBackend.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace korvex::screen_sources {
namespace {

using test::monitor;
using test::window;

// Added to a valid id, this gives a number that differs from it but has the same low 32 bits:
// 4294967296 + 77 = 4294967373, which cut to 32 bits is 77 again.
constexpr std::uint64_t kAbove32Bits = std::uint64_t(1) << 32;

class ScreenSourceServiceTest : public ::testing::Test {
protected:
    // The factory takes a copy of the script as it stands at this call. Changes made to m_script
    // afterwards reach only services built later, so a test fills the script first and calls this
    // anew for each command.
    ScreenSourceService service() const { return ScreenSourceService(test::fakeFactory(m_script, m_probe)); }

    test::FakeScript m_script;
    // The counts add up over all the services built in one test. They start from zero in the next,
    // because gtest makes a new fixture for each test.
    std::shared_ptr<test::FakeProbe> m_probe = std::make_shared<test::FakeProbe>();
};

TEST_F(ScreenSourceServiceTest, ListsMonitorsThenWindowsWithFullSizePngThumbnails) {
    m_script.monitors = {monitor(11, "DP-1", 64, 48), monitor(12, "HDMI-1", 32, 24)};
    m_script.windows = {window(201, "Editor", 120, 90), window(202, "Browser", 100, 100)};
    // Each source has its own colour, so a thumbnail attached to the wrong record is noticed.
    m_script.colours = {{11, 0xff0000}, {12, 0x00ff00}, {201, 0x0000ff}, {202, 0x123456}};

    const CommandResult result = service().listScreenSources();
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_TRUE(result.value.is_array());
    ASSERT_EQ(result.value.size(), 4u);

    const std::vector<std::tuple<std::string, std::uint64_t, std::string, std::uint32_t, std::uint32_t, std::uint32_t>>
        expected = {{"screen", 11, "DP-1", 64, 48, 0xff0000},
                    {"screen", 12, "HDMI-1", 32, 24, 0x00ff00},
                    {"window", 201, "Editor", 120, 90, 0x0000ff},
                    {"window", 202, "Browser", 100, 100, 0x123456}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& [kind, id, name, width, height, colour] = expected[i];
        const auto& source = result.value[i];
        // The exact count makes the test fail if a record gains a field beyond the six checked
        // here.
        EXPECT_EQ(source.size(), 6u) << source.dump();
        EXPECT_EQ(source.at("kind"), kind);
        EXPECT_EQ(source.at("id"), id);
        EXPECT_EQ(source.at("name"), name);
        EXPECT_EQ(source.at("width"), width);
        EXPECT_EQ(source.at("height"), height);
        const auto png = test::decodePngBase64(source.at("thumbnail").get<std::string>());
        ASSERT_TRUE(png) << "thumbnail " << i << " is not a Base64 PNG";
        EXPECT_EQ(png->width, width);
        EXPECT_EQ(png->height, height);
        const auto [r, g, b] = test::rgbOf(colour);
        // The pictures are of one colour, so a single pixel is enough. The fourth number is the
        // alpha value, fully opaque.
        EXPECT_EQ(png->at(width / 2, height / 2), (std::array<int, 4>{r, g, b, 255}));
    }
}

// A single window to offer beside one monitor, and whether the list should show it.
struct ListingCase {
    const char* what;
    WindowInfo window;
    bool listed;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of ListingCase.
void PrintTo(const ListingCase& c, std::ostream* os) {
    *os << c.what;
}

// Adds only the parameter interface to the shared fixture. TestWithParam would bring in
// ::testing::Test a second time and make the base ambiguous.
class WindowListingTest : public ScreenSourceServiceTest, public ::testing::WithParamInterface<ListingCase> {};

TEST_P(WindowListingTest, SkipsWindowsNobodyCouldPick) {
    m_script.monitors = {monitor(1, "screen", 16, 16)};
    m_script.windows = {GetParam().window};
    const CommandResult result = service().listScreenSources();
    ASSERT_TRUE(result.ok);
    // The monitor always takes the first record, so a listed window makes two and sits at index 1.
    ASSERT_EQ(result.value.size(), GetParam().listed ? 2u : 1u);
    if (GetParam().listed) {
        EXPECT_EQ(result.value[1].at("name"), GetParam().window.title) << "titles are listed as they are";
    }
}

// The sizes lie on both sides of the limit: 80x80 is listed, while 79 in either direction is not,
// however large the other side. A title made up only of white space counts as blank, Unicode
// spaces included, but spaces around real text neither hide the window nor get trimmed.
INSTANTIATE_TEST_SUITE_P(Rules, WindowListingTest,
                         ::testing::Values(ListingCase{"ordinary", window(5, "Notes", 800, 600), true},
                                           ListingCase{"smallest listed", window(5, "Tiny", 80, 80), true},
                                           ListingCase{"untrimmed title", window(5, "  Notes \t", 800, 600), true},
                                           ListingCase{"minimised", window(5, "Notes", 800, 600, true), false},
                                           ListingCase{"empty title", window(5, "", 800, 600), false},
                                           ListingCase{"blank title", window(5, "   ", 800, 600), false},
                                           ListingCase{"tabs and line breaks", window(5, "\t\n ", 800, 600), false},
                                           ListingCase{"no-break spaces", window(5, "\u00A0\u3000", 800, 600), false},
                                           ListingCase{"79 wide", window(5, "Notes", 79, 600), false},
                                           ListingCase{"79 high", window(5, "Notes", 600, 79), false}),
                         korvex::test::PrintedName());

TEST_F(ScreenSourceServiceTest, ASourceThatCannotBeCapturedIsListedWithAnEmptyThumbnail) {
    m_script.monitors = {monitor(1, "A", 16, 16), monitor(2, "B", 16, 16)};
    m_script.windows = {window(30, "Locked", 100, 100), window(31, "Open", 100, 100)};
    // Of each kind the first source fails and the second works, so a failure must neither drop its
    // own record nor stop the captures that follow.
    m_script.captureErrors = {{1, "monitor refused"}, {30, "window refused"}};
    const CommandResult result = service().listScreenSources();
    ASSERT_TRUE(result.ok);
    ASSERT_EQ(result.value.size(), 4u);
    EXPECT_EQ(result.value[0].at("thumbnail"), "");
    EXPECT_NE(result.value[1].at("thumbnail"), "");
    EXPECT_EQ(result.value[2].at("thumbnail"), "");
    EXPECT_NE(result.value[3].at("thumbnail"), "");
}

TEST_F(ScreenSourceServiceTest, ManySourcesKeepTheirOrderAndTheirOwnThumbnails) {
    // More sources than thumbnail threads, of different sizes so they finish out of order, some failing: each record
    // still has its own picture, in the list's order, and the back end was never used by two threads at once.
    std::vector<std::tuple<std::string, std::uint32_t, std::uint32_t, std::uint32_t>> expected;
    for (std::uint32_t i = 0; i < 3; ++i) {
        // The monitors shrink from 400x300 over 250x200 to 100x100, so later ones have less to
        // encode and may be done before earlier ones.
        const std::uint32_t id = 100 + i, w = 400 - i * 150, h = 300 - i * 100;
        m_script.monitors.push_back(monitor(id, "M" + std::to_string(i), w, h));
        m_script.colours[id] = 0x100000 * (i + 1) + 0x33;
        expected.emplace_back("screen", id, w, h);
    }
    for (std::uint32_t i = 0; i < 14; ++i) {
        // Widths repeat every five windows and heights every three, so all 14 sizes differ. For i
        // = 7 the width is 80 + 2 * 190 = 460 and the height 80 + 1 * 150 = 230. The base of 80 is
        // the smallest side that is still listed.
        const std::uint32_t id = 500 + i, w = 80 + (i % 5) * 190, h = 80 + (i % 3) * 150;
        m_script.windows.push_back(window(id, "W" + std::to_string(i), w, h));
        m_script.colours[id] = 0x001000 * (i + 1) + 0x5;
        expected.emplace_back("window", id, w, h);
    }
    // Inserted in the middle and left out of `expected`: it must vanish without shifting the
    // records behind it. Code that matched thumbnails to windows by their place before filtering
    // would go wrong from here on.
    m_script.windows.insert(m_script.windows.begin() + 4, window(999, "Minimised", 300, 300, true));
    // The middle monitor, a window inside the list and the very last window fail, so an error at
    // the end is covered too.
    m_script.captureErrors = {{101, "refused"}, {505, "refused"}, {513, "refused"}};

    const CommandResult result = service().listScreenSources();
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_EQ(result.value.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& [kind, id, width, height] = expected[i];
        const auto& source = result.value[i];
        ASSERT_EQ(source.at("kind"), kind) << i;
        ASSERT_EQ(source.at("id"), id) << i;
        const std::string thumbnail = source.at("thumbnail");
        // A failed source keeps its place with an empty thumbnail, so there is no picture to
        // decode.
        if (m_script.captureErrors.count(id)) {
            EXPECT_EQ(thumbnail, "") << id;
            continue;
        }
        const auto png = test::decodePngBase64(thumbnail);
        ASSERT_TRUE(png) << id;
        ASSERT_EQ(png->width, width) << id;
        ASSERT_EQ(png->height, height) << id;
        const auto [r, g, b] = test::rgbOf(m_script.colours.at(id));
        EXPECT_EQ(png->at(width - 1, height - 1), (std::array<int, 4>{r, g, b, 255})) << id;
    }
    // The probe counts a capture before the script makes it fail, so the three refused sources are
    // included: 3 monitors + 14 windows = 17.
    EXPECT_EQ(m_probe->captures, int(expected.size())) << "each listed source captured once, the minimised one never";
    EXPECT_EQ(m_probe->mostAtOnce, 1);
}

TEST_F(ScreenSourceServiceTest, ListAndThumbnailTellTheBackEndTheyTakeOneOffPictures) {
    m_script.monitors = {monitor(1, "screen", 16, 16)};
    ASSERT_TRUE(service().listScreenSources().ok);
    EXPECT_EQ(m_probe->oneOffHints, 1);
    ASSERT_TRUE(service().captureSourceThumbnail("screen", 1).ok);
    // The second command runs on a new service but reports to the same probe, so one hint for each
    // command brings the count to 2.
    EXPECT_EQ(m_probe->oneOffHints, 2);
}

TEST_F(ScreenSourceServiceTest, MonitorListingFailureIsTheCommandsError) {
    m_script.monitorListError = "RandR is gone";
    const CommandResult result = service().listScreenSources();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "RandR is gone");

    m_script.monitorListError.reset();
    // With this set the factory gives no back end at all, so the error arises before anything
    // could be listed.
    m_script.openError = "Cannot open the X display \":99\"";
    EXPECT_EQ(service().listScreenSources().error, "Cannot open the X display \":99\"");
}

TEST_F(ScreenSourceServiceTest, WindowListingFailureLeavesTheMonitors) {
    m_script.monitors = {monitor(1, "screen", 16, 16)};
    m_script.windows = {window(5, "Notes", 800, 600)};
    // The script still holds a window that would be listed, so its absence below is due to this
    // error alone. Unlike a failing monitor list, it does not fail the command.
    m_script.windowListError = "no window list";
    const CommandResult result = service().listScreenSources();
    ASSERT_TRUE(result.ok);
    ASSERT_EQ(result.value.size(), 1u);
    EXPECT_EQ(result.value[0].at("kind"), "screen");
}

// A request that must fail, with the exact text of its error.
struct ThumbnailErrorCase {
    std::string kind;
    std::uint64_t id;
    std::string error;
};

void PrintTo(const ThumbnailErrorCase& c, std::ostream* os) {
    *os << c.kind << " " << c.id;
}

class ThumbnailErrorTest : public ScreenSourceServiceTest, public ::testing::WithParamInterface<ThumbnailErrorCase> {};

TEST_P(ThumbnailErrorTest, AnswersWithTheErrorText) {
    // The cases play on these two ids: 1 belongs only to a monitor and 77 only to a window.
    m_script.monitors = {monitor(1, "screen", 16, 16)};
    m_script.windows = {window(77, "Notes", 800, 600)};
    const CommandResult result = service().captureSourceThumbnail(GetParam().kind, GetParam().id);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, GetParam().error);
    EXPECT_EQ(m_probe->captures, 0) << "nothing is captured for a source that was not found";
}

// In the first four cases the id exists, so the kind alone is at fault: it must match exactly,
// upper and lower case included. The others name a valid kind with an id that no source of that
// kind has.
INSTANTIATE_TEST_SUITE_P(
    Texts, ThumbnailErrorTest,
    ::testing::Values(ThumbnailErrorCase{"Screen", 1, "Unknown source kind"},
                      ThumbnailErrorCase{"WINDOW", 77, "Unknown source kind"},
                      ThumbnailErrorCase{"monitor", 1, "Unknown source kind"},
                      ThumbnailErrorCase{"", 1, "Unknown source kind"},
                      ThumbnailErrorCase{"screen", 2, "Monitor not found"},
                      ThumbnailErrorCase{"screen", 77, "Monitor not found"}, // a window's id is no monitor's
                      ThumbnailErrorCase{"window", 1, "Window not found"},
                      // The 32-bit identifier is widened, never the argument narrowed: these match nothing.
                      ThumbnailErrorCase{"screen", kAbove32Bits + 1, "Monitor not found"},
                      ThumbnailErrorCase{"window", kAbove32Bits + 77, "Window not found"}),
    korvex::test::PrintedName());

TEST_F(ScreenSourceServiceTest, ThumbnailFindsWindowsTheListLeavesOut) {
    m_script.monitors = {monitor(1, "screen", 16, 16)};
    // Each window breaks one rule of the list: the first is minimised, the second has a blank
    // title and the third is 79 wide.
    m_script.windows = {window(40, "Hidden", 120, 100, true), window(41, "   ", 120, 100),
                        window(42, "Narrow", 79, 100)};
    for (const std::uint64_t id : {40, 41, 42}) {
        const CommandResult result = service().captureSourceThumbnail("window", id);
        ASSERT_TRUE(result.ok) << id << ": " << result.error;
        const auto png = test::decodePngBase64(result.value.get<std::string>());
        ASSERT_TRUE(png);
        // All three windows are 100 high although their widths differ, so one check serves for
        // each.
        EXPECT_EQ(png->height, 100u);
    }
    const CommandResult screen = service().captureSourceThumbnail("screen", 1);
    ASSERT_TRUE(screen.ok);
    EXPECT_EQ(test::decodePngBase64(screen.value.get<std::string>())->width, 16u);
}

TEST_F(ScreenSourceServiceTest, ThumbnailPassesTheLibrarysTextThrough) {
    m_script.monitors = {monitor(1, "screen", 16, 16)};
    m_script.windows = {window(5, "Notes", 800, 600)};
    m_script.captureErrors = {{5, "Failed to capture the window: X error BadMatch"}};
    EXPECT_EQ(service().captureSourceThumbnail("window", 5).error, "Failed to capture the window: X error BadMatch");

    // The lookup needs the window list and comes before the capture, so this text replaces the
    // capture error that is still in the script.
    m_script.windowListError = "window list unavailable";
    EXPECT_EQ(service().captureSourceThumbnail("window", 5).error, "window list unavailable");
    m_script.monitorListError = "monitor list unavailable";
    // The window list's error is still set too, so this also shows that a request for a screen is
    // not answered with it.
    EXPECT_EQ(service().captureSourceThumbnail("screen", 1).error, "monitor list unavailable");
}

} // namespace
} // namespace korvex::screen_sources
