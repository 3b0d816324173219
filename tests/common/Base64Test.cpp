/*
 * Checks the Base64 encoder in three ways: against fixed input and output pairs, by decoding its
 * output again, and against a simple encoder written here for comparison. The last two cover the
 * lengths and byte values that a short table would miss. A final test covers appending to text
 * that already has content.
 */
#include "common/Base64.h"
#include "support/Base64Decode.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

std::vector<std::uint8_t> bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

struct Base64Case {
    std::vector<std::uint8_t> input;
    std::string expected;
};

// GoogleTest finds this overload by argument-dependent lookup when it prints a case. The cast to
// int makes each byte print as a number, so 0xfb gives " FB" and not a raw character.
void PrintTo(const Base64Case& c, std::ostream* os) {
    *os << "bytes";
    for (auto b : c.input)
        *os << ' ' << std::hex << std::uppercase << int(b) << std::dec;
}

class Base64Test : public ::testing::TestWithParam<Base64Case> {};

TEST_P(Base64Test, EncodesWithStandardAlphabetAndPadding) {
    EXPECT_EQ(encodeBase64(GetParam().input), GetParam().expected);
}

// The inputs end in groups of one, two and three bytes. For "f", 0x66 splits into 011001 and 10
// padded to 100000, which are 25 and 32, hence "Zg" and two padding signs.
INSTANTIATE_TEST_SUITE_P(
    Rfc4648AndBinary, Base64Test,
    ::testing::Values(Base64Case{bytes(""), ""}, Base64Case{bytes("f"), "Zg=="}, Base64Case{bytes("fo"), "Zm8="},
                      Base64Case{bytes("foo"), "Zm9v"}, Base64Case{bytes("foob"), "Zm9vYg=="},
                      Base64Case{bytes("fooba"), "Zm9vYmE="}, Base64Case{bytes("foobar"), "Zm9vYmFy"},
                      // The two characters beyond letters and digits are '+' and '/', not the URL-safe '-' and '_'.
                      Base64Case{{0xfb, 0xff, 0xbf}, "+/+/"}, Base64Case{{0x00, 0x00, 0x00, 0xff}, "AAAA/w=="},
                      Base64Case{{0xff, 0xff}, "//8="}),
    test::PrintedName());

TEST(Base64, EveryByteValueSurvivesTheRoundTrip) {
    std::vector<std::uint8_t> all;
    // XOR with a constant only reorders the 256 values, so each pass holds every byte once but
    // with different neighbours: the passes start with 0, 0x5a and 0xb4.
    for (int repeat = 0; repeat < 3; ++repeat)
        for (int b = 0; b < 256; ++b)
            all.push_back(std::uint8_t(b ^ (repeat * 0x5a)));
    // The cuts are 765, 766, 767 and 768 bytes, which leave 0, 1, 2 and 0 bytes after the last
    // whole group.
    for (std::size_t cut = all.size() - 3; cut <= all.size(); ++cut) {
        const std::vector<std::uint8_t> input(all.begin(), all.begin() + cut);
        const auto decoded = test::decodeBase64(encodeBase64(input));
        ASSERT_TRUE(decoded);
        EXPECT_EQ(*decoded, input);
    }
}

/// The one-character-at-a-time definition, to hold the faster encoder to.
std::string plainBase64(const std::vector<std::uint8_t>& input) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < input.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, input.size() - i);
        std::uint32_t v = 0;
        // Missing bytes count as zero, so a short last group still fills 24 bits.
        for (std::size_t k = 0; k < 3; ++k)
            v = (v << 8) | (k < n ? input[i + k] : 0);
        // A group of n bytes yields n + 1 characters and then padding. For "fo", v is 0x666f00,
        // giving 25, 38 and 60, so "Zm8" and one '='.
        for (std::size_t k = 0; k < 4; ++k)
            out += k <= n ? alphabet[(v >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

TEST(Base64, MatchesThePlainDefinitionAtEveryLength) {
    // Lengths around every multiple of 3 and of 6 (the wide steps) and of 8 (the bytes each wide step reads).
    std::uint32_t state = 12345;
    std::vector<std::uint8_t> input;
    for (std::size_t length = 0; length <= 200; ++length) {
        ASSERT_EQ(encodeBase64(input), plainBase64(input)) << "length " << length;
        // The fixed seed makes a failure repeatable. The top byte is taken because the low bits of
        // such a generator repeat after short periods.
        state = state * 1664525u + 1013904223u;
        input.push_back(std::uint8_t(state >> 24));
    }
    // 100000 is 3 * 33333 + 1, so the long input also ends in a one-byte group.
    input.resize(100000);
    for (auto& byte : input) {
        state = state * 1664525u + 1013904223u;
        byte = std::uint8_t(state >> 24);
    }
    EXPECT_EQ(encodeBase64(input), plainBase64(input));
}

// Grouping must start at the new bytes, whatever the text's length: seven bytes make two whole
// groups and "IQ==". Empty input must add nothing, not even padding.
TEST(Base64, AppendsAfterWhatTheTextAlreadyHolds) {
    std::string text = R"({"b64":")";
    appendBase64(bytes("foobar!"), text);
    text += R"("})";
    EXPECT_EQ(text, R"({"b64":"Zm9vYmFyIQ=="})");
    appendBase64({}, text);
    EXPECT_EQ(text, R"({"b64":"Zm9vYmFyIQ=="})");
}

} // namespace
} // namespace korvex
