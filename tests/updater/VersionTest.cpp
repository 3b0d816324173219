/*
 * Checks which version texts are accepted, how they are printed again and how two versions
 * compare. The parse table holds texts with their normalised form or a null for a refusal. The
 * order table parses pairs and asks isNewerThan in both directions, and a last test covers
 * differences that must not count as an update.
 */
#include "updater/Version.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace korvex::updater {
namespace {

// Test names may hold letters, digits and underscores only; the index keeps them unique.
std::string nameFor(std::size_t index, std::string_view text) {
    // Different texts can end up alike: "1.7.4-", "1.7.4+" and "1.7.4 " all turn into "1_7_4_",
    // and only the index in front tells them apart.
    std::string name = "n" + std::to_string(index) + "_";
    for (const char c : text) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

struct ParseCase {
    const char* text;
    const char* normalised; ///< nullptr when the text must be refused
};

// Readable test listings instead of a byte dump of the case.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.text;
}

class VersionParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(VersionParseTest, ParsesOrRefuses) {
    const auto& c = GetParam();
    auto version = Version::parse(c.text);
    if (c.normalised == nullptr) {
        ASSERT_FALSE(version) << c.text << " was accepted as " << version->toString();
        // The refused text must appear in the message, so that a bad feed can be recognised from
        // the error alone.
        EXPECT_NE(version.error().find(c.text), std::string::npos) << version.error();
        EXPECT_EQ(version.error().find("signature"), std::string::npos) << "would be shown as a signature error";
    } else {
        ASSERT_TRUE(version) << version.error();
        EXPECT_EQ(version->toString(), c.normalised);
    }
}

// The largest accepted number is 18446744073709551615, the top of an unsigned 64-bit integer; one
// more is refused instead of wrapping round to 0. Leading zeros are refused in the three numbers
// and in a numeric pre-release part ("1.7.4-01"), but build metadata keeps them ("build.007"). One
// v or V is dropped, two are not.
INSTANTIATE_TEST_SUITE_P(
    Cases, VersionParseTest,
    ::testing::Values(ParseCase{"1.7.4", "1.7.4"}, ParseCase{"v1.7.4", "1.7.4"}, ParseCase{"V0.0.0", "0.0.0"},
                      ParseCase{"1.8.0-beta.2", "1.8.0-beta.2"}, ParseCase{"1.8.0-rc-1.x-y", "1.8.0-rc-1.x-y"},
                      ParseCase{"1.7.4+build.007", "1.7.4+build.007"},
                      ParseCase{"2.0.0-alpha+sha.5114f85", "2.0.0-alpha+sha.5114f85"},
                      ParseCase{"18446744073709551615.0.0", "18446744073709551615.0.0"}, ParseCase{"", nullptr},
                      ParseCase{"v", nullptr}, ParseCase{"1.7", nullptr}, ParseCase{"1.7.4.1", nullptr},
                      ParseCase{"01.7.4", nullptr}, ParseCase{"1.07.4", nullptr}, ParseCase{"1.7.4-01", nullptr},
                      ParseCase{"1.7.4-", nullptr}, ParseCase{"1.7.4-beta..1", nullptr}, ParseCase{"1.7.4+", nullptr},
                      ParseCase{"1.7.4-b_1", nullptr}, ParseCase{"vv1.7.4", nullptr}, ParseCase{" 1.7.4", nullptr},
                      ParseCase{"1.7.4 ", nullptr}, ParseCase{"1.-7.4", nullptr}, ParseCase{"1.7.x", nullptr},
                      ParseCase{"18446744073709551616.0.0", nullptr}),
    [](const auto& testCase) { return nameFor(testCase.index, testCase.param.text); });

struct OrderCase {
    const char* lower;
    const char* higher;
};

// Readable test listings instead of a byte dump of the case.
void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << c.lower << " < " << c.higher;
}

// Each row is checked both ways, so "newer" is strict and symmetric mistakes show up.
class VersionOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(VersionOrderTest, HigherIsStrictlyNewer) {
    const auto lower = Version::parse(GetParam().lower);
    const auto higher = Version::parse(GetParam().higher);
    // Both results are dereferenced below, so a row that does not parse has to stop here.
    ASSERT_TRUE(lower && higher);
    EXPECT_TRUE(higher->isNewerThan(*lower));
    EXPECT_FALSE(lower->isNewerThan(*higher));
    // A version is not newer than itself; without this, an installed release could be offered
    // again.
    EXPECT_FALSE(higher->isNewerThan(*higher));
    EXPECT_LT(*lower, *higher);
}

// Numeric pre-release parts compare by value, so beta.2 comes before beta.11 although text order
// would swap them. The row of twenty nines against a one with twenty zeros does not fit in 64
// bits, so the comparison must work beyond that range. Numbers rank below words, a longer list
// above its own beginning, and a pre-release below its release.
INSTANTIATE_TEST_SUITE_P(
    SemverPrecedence, VersionOrderTest,
    ::testing::Values(OrderCase{"1.7.4", "1.7.5"}, OrderCase{"1.7.9", "1.8.0"}, OrderCase{"1.9.9", "2.0.0"},
                      OrderCase{"1.7.10", "1.7.11"}, OrderCase{"1.7.9", "1.7.10"}, OrderCase{"0.9.0", "v1.0.0"},
                      OrderCase{"1.0.0-alpha", "1.0.0"}, OrderCase{"1.0.0-alpha", "1.0.0-alpha.1"},
                      OrderCase{"1.0.0-alpha.1", "1.0.0-alpha.beta"}, OrderCase{"1.0.0-alpha.beta", "1.0.0-beta"},
                      OrderCase{"1.0.0-beta.2", "1.0.0-beta.11"}, OrderCase{"1.0.0-beta.11", "1.0.0-rc.1"},
                      OrderCase{"1.0.0-rc.1", "1.0.0"}, OrderCase{"1.0.0-9", "1.0.0-10"},
                      OrderCase{"1.0.0-99999999999999999999", "1.0.0-100000000000000000000"},
                      OrderCase{"1.0.0", "1.0.1-alpha"}),
    [](const auto& testCase) {
        return nameFor(testCase.index, std::string(testCase.param.lower) + "_" + testCase.param.higher);
    });

// Build metadata survives parsing and printing but takes no part in comparison, so "V1.7.4+zzz"
// equals "1.7.4" here.
TEST(VersionTest, BuildMetadataAndPrefixDoNotMakeAVersionNewer) {
    const std::vector<const char*> sameAsCurrent = {"1.7.4", "v1.7.4", "1.7.4+build.2", "V1.7.4+zzz"};
    const auto current = Version::parse("1.7.4");
    ASSERT_TRUE(current);
    for (const char* text : sameAsCurrent) {
        const auto offered = Version::parse(text);
        ASSERT_TRUE(offered) << text;
        EXPECT_EQ(*offered, *current) << text;
        EXPECT_FALSE(offered->isNewerThan(*current)) << text;
    }
}

} // namespace
} // namespace korvex::updater
