/*
 * Checks encodeBase64 in two ways: against fixed texts for short inputs, and by decoding its
 * output with the test helpers' decoder for long ones.
 */
#include "screen_sources/Base64.h"
#include "TestImages.h"

#include <gtest/gtest.h>

namespace korvex::screen_sources {
namespace {

std::vector<std::uint8_t> bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

struct Base64Case {
    std::vector<std::uint8_t> input;
    std::string expected;
};

class Base64Test : public ::testing::TestWithParam<Base64Case> {};

TEST_P(Base64Test, EncodesWithStandardAlphabetAndPadding) {
    EXPECT_EQ(encodeBase64(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rfc4648AndBinary, Base64Test,
    ::testing::Values(Base64Case{bytes(""), ""}, Base64Case{bytes("f"), "Zg=="}, Base64Case{bytes("fo"), "Zm8="},
                      Base64Case{bytes("foo"), "Zm9v"}, Base64Case{bytes("foob"), "Zm9vYg=="},
                      Base64Case{bytes("fooba"), "Zm9vYmE="}, Base64Case{bytes("foobar"), "Zm9vYmFy"},
                      // The two characters beyond letters and digits are '+' and '/', not the URL-safe '-' and '_'.
                      Base64Case{{0xfb, 0xff, 0xbf}, "+/+/"}, Base64Case{{0x00, 0x00, 0x00, 0xff}, "AAAA/w=="},
                      Base64Case{{0xff, 0xff}, "//8="}));

TEST(Base64, EveryByteValueSurvivesTheRoundTrip) {
    std::vector<std::uint8_t> all;
    // The XOR with 0, 0x5a and 0xb4 puts the 256 values in a different order each round, so bytes
    // meet different neighbours. The total is 768 bytes.
    for (int repeat = 0; repeat < 3; ++repeat)
        for (int b = 0; b < 256; ++b)
            all.push_back(std::uint8_t(b ^ (repeat * 0x5a)));
    // The lengths 765 to 768 cover every remainder by three: 765 and 768 need no padding, 766 ends
    // in two '=' and 767 in one.
    for (std::size_t cut = all.size() - 3; cut <= all.size(); ++cut) {
        const std::vector<std::uint8_t> input(all.begin(), all.begin() + cut);
        const auto decoded = test::decodeBase64(encodeBase64(input));
        ASSERT_TRUE(decoded);
        EXPECT_EQ(*decoded, input);
    }
}

} // namespace
} // namespace korvex::screen_sources
