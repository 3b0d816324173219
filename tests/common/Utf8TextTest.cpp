/*
 * Checks three text helpers: a blank test that knows Unicode white space, a repair step that turns
 * any bytes into valid UTF-8, and a conversion from Latin-1. The blank test runs over a table; the
 * others compare exact strings.
 */
#include "common/Utf8Text.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

struct BlankCase {
    std::string text;
    bool blank;
};

void PrintTo(const BlankCase& c, std::ostream* os) {
    *os << "bytes";
    // The loop variable is unsigned because a negative char would widen to a negative int and
    // print 0xff as FFFFFFFF.
    for (unsigned char b : c.text)
        *os << ' ' << std::hex << std::uppercase << int(b) << std::dec;
}

class BlankTitleTest : public ::testing::TestWithParam<BlankCase> {};

TEST_P(BlankTitleTest, OnlyWhiteSpaceIsBlank) {
    EXPECT_EQ(isBlank(GetParam().text), GetParam().blank) << GetParam().text;
}

// The no-break space is the two bytes C2 A0, so a test byte by byte would not do. A lone invalid
// byte counts as content, so it is not blank.
INSTANTIATE_TEST_SUITE_P(Titles, BlankTitleTest,
                         ::testing::Values(BlankCase{"", true}, BlankCase{"   ", true}, BlankCase{"\t\r\n\v\f", true},
                                           BlankCase{"\u00A0", true},        // no-break space
                                           BlankCase{"\u3000 \u2003", true}, // ideographic and em spaces
                                           BlankCase{"\u200B", false},       // zero-width space is not white space
                                           BlankCase{" x ", false}, BlankCase{"\u0645", false},
                                           BlankCase{"\xff", false}),
                         test::PrintedName());

TEST(Utf8Text, ValidTextIsKeptExactly) {
    const std::string text = "  Caf\u00e9 \u2014 \u0645\u0631\u062d\u0628\u0627 \U0001F600 ";
    EXPECT_EQ(toValidUtf8(text), text);
}

TEST(Utf8Text, InvalidBytesBecomeReplacementCharacters) {
    // The literal is split because a hex escape takes every hex digit that follows, and 'b' is
    // one.
    EXPECT_EQ(toValidUtf8("a\xff"
                          "b"),
              "a\uFFFD"
              "b");
    // Each byte of a bad sequence gets its own replacement character: two bytes here give two, and
    // the three surrogate bytes below give three.
    EXPECT_EQ(toValidUtf8("\xe2\x82"), "\uFFFD\uFFFD");           // truncated sequence
    EXPECT_EQ(toValidUtf8("\xc0\xaf"), "\uFFFD\uFFFD");           // overlong '/'
    EXPECT_EQ(toValidUtf8("\xed\xa0\x80"), "\uFFFD\uFFFD\uFFFD"); // a UTF-16 surrogate
}

TEST(Utf8Text, Latin1BecomesUtf8) {
    // A Latin-1 byte equals its code point, so E9 becomes U+00E9, stored as the two bytes C3 A9.
    EXPECT_EQ(latin1ToUtf8("Caf\xe9 \xa9"), "Caf\u00e9 \u00a9");
}

} // namespace
} // namespace korvex
