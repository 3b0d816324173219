/*
 * Turns JSON texts of an update feed into manifests and checks what they yield, along with the
 * platform keys used to look packages up. Valid texts are parsed once and then asked for a package
 * by key; a table of broken texts must fail with an error that names the cause. A second table
 * feeds os and arch pairs to platformTarget, whose results have the same form as the keys under
 * "platforms".
 */
#include "updater/ReleaseManifest.h"
#include "updater/PlatformTarget.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace korvex::updater {
namespace {

// Inside this raw string \n stays a backslash and an n, so it is the JSON parser that makes the
// line break. The notes expected below are an ordinary literal holding a real one.
constexpr const char* kMultiPlatform = R"({
    "version": "v1.7.5",
    "notes": "Fixes the room list.\nFaster start.",
    "pub_date": "2025-01-31T10:00:00Z",
    "mandatory": true,
    "platforms": {
        "linux-x86_64": {"url": "https://example.test/korvex-1.7.5.AppImage.tar.gz", "signature": "c2lnLWxpbnV4"},
        "windows-x86_64": {"url": "https://example.test/korvex-1.7.5-setup.nsis.zip", "signature": "c2lnLXdpbg=="}
    }
})";

TEST(ReleaseManifestTest, ReadsTheFieldsAndPicksThePlatformEntry) {
    auto manifest = ReleaseManifest::parse(kMultiPlatform);
    ASSERT_TRUE(manifest) << manifest.error();
    // The feed says "v1.7.5"; the prefix is gone once the version is parsed and printed.
    EXPECT_EQ(manifest->version().toString(), "1.7.5");
    EXPECT_EQ(manifest->notes(), "Fixes the room list.\nFaster start.");
    EXPECT_EQ(manifest->pubDate(), "2025-01-31T10:00:00Z");

    struct Pick {
        const char* target;
        const char* url; ///< nullptr: no package for that target
    };
    // The darwin row has neither an entry of its own nor a top-level package to fall back on, so
    // its lookup has to fail.
    for (const auto& [target, url] : {Pick{"linux-x86_64", "https://example.test/korvex-1.7.5.AppImage.tar.gz"},
                                      Pick{"windows-x86_64", "https://example.test/korvex-1.7.5-setup.nsis.zip"},
                                      Pick{"darwin-aarch64", nullptr}}) {
        auto asset = manifest->assetFor(target);
        if (url == nullptr) {
            ASSERT_FALSE(asset) << target;
            // The error has to quote the key that was asked for, which tells a missing platform
            // from a broken feed.
            EXPECT_NE(asset.error().find(target), std::string::npos) << asset.error();
        } else {
            ASSERT_TRUE(asset) << asset.error();
            EXPECT_EQ(asset->url, url);
        }
    }
}

// The top-level url and signature act as a fallback. Linux has no entry here and gets the
// signature ending in "FueQ==", while windows has one and must get its own, not the general one.
TEST(ReleaseManifestTest, TopLevelPackageServesEveryPlatformWithoutItsOwnEntry) {
    auto manifest = ReleaseManifest::parse(R"({
        "version": "1.7.5",
        "url": "http://127.0.0.1:3000/korvex/updates/korvex.tar.gz", "signature": "c2lnLWFueQ==",
        "platforms": {"windows-x86_64": {"url": "https://example.test/win.zip", "signature": "c2lnLXdpbg=="}}
    })");
    ASSERT_TRUE(manifest) << manifest.error();
    // Notes and date are optional: leaving them out gives empty text, not a refusal.
    EXPECT_EQ(manifest->notes(), "");
    EXPECT_EQ(manifest->pubDate(), "");
    EXPECT_EQ(manifest->assetFor("linux-x86_64")->signature, "c2lnLWFueQ==");
    EXPECT_EQ(manifest->assetFor("windows-x86_64")->signature, "c2lnLXdpbg==");
}

struct InvalidCase {
    const char* name;
    const char* json;
    // For a malformed value this is the value itself, such as 1.7.
    const char* mentions; ///< a word the error text must contain
};

// Readable test listings instead of a byte dump of the case.
void PrintTo(const InvalidCase& c, std::ostream* os) {
    *os << c.name;
}

class InvalidManifestTest : public ::testing::TestWithParam<InvalidCase> {};

// Two texts are looked for in the error: the common opening and the row's own word. The second
// catches a manifest that is refused, but for a different reason than the row intends.
TEST_P(InvalidManifestTest, IsRefusedWithAReason) {
    auto manifest = ReleaseManifest::parse(GetParam().json);
    ASSERT_FALSE(manifest);
    EXPECT_NE(manifest.error().find("invalid update manifest"), std::string::npos) << manifest.error();
    EXPECT_NE(manifest.error().find(GetParam().mentions), std::string::npos) << manifest.error();
}

// Two members without braces, so that a test can splice them into an object of its own.
constexpr const char* kPackage = R"("url": "https://example.test/p.tar.gz", "signature": "c2ln")";

// The rows on version and notes carry a url and a signature, so that the missing package cannot be
// what gets them refused. The row names become test names and must therefore stay unique and free
// of punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, InvalidManifestTest,
    ::testing::Values(
        InvalidCase{"NotJson", "<html>502 Bad Gateway</html>", "not JSON"},
        InvalidCase{"Truncated", R"({"version": "1.7.5", )", "not JSON"},
        InvalidCase{"NotAnObject", R"(["1.7.5"])", "object"},
        InvalidCase{"NoVersion", R"({"notes": "x", "url": "https://e.test/p", "signature": "c2ln"})", "version"},
        InvalidCase{"VersionNotText", R"({"version": 175, "url": "https://e.test/p", "signature": "c2ln"})", "version"},
        InvalidCase{"VersionMalformed", R"({"version": "1.7", "url": "https://e.test/p", "signature": "c2ln"})", "1.7"},
        InvalidCase{"NotesNotText", R"({"version": "1.7.5", "notes": 3, "url": "https://e.test/p", "signature": "c"})",
                    "notes"},
        InvalidCase{"NoPackage", R"({"version": "1.7.5"})", "no package"},
        InvalidCase{"UrlWithoutSignature", R"({"version": "1.7.5", "url": "https://e.test/p"})", "signature"},
        InvalidCase{"EmptySignature", R"({"version": "1.7.5", "url": "https://e.test/p", "signature": ""})",
                    "signature"},
        InvalidCase{"FileUrl", R"({"version": "1.7.5", "url": "file:///etc/passwd", "signature": "c2ln"})", "url"},
        InvalidCase{"PlatformsNotObject", R"({"version": "1.7.5", "platforms": []})", "platforms"},
        InvalidCase{"PlatformEntryNotObject", R"({"version": "1.7.5", "platforms": {"linux-x86_64": "x"}})",
                    "linux-x86_64"},
        InvalidCase{"PlatformEntryWithoutUrl",
                    R"({"version": "1.7.5", "platforms": {"linux-x86_64": {"signature": "c2ln"}}})", "url"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(ReleaseManifestTest, UnusedPackageKeyIsIgnored) {
    // The std::string around the first piece is needed because two character pointers cannot be
    // added. An unknown member, even a nested object, must not get the manifest refused.
    auto manifest = ReleaseManifest::parse(std::string(R"({"version": "1.7.5", "extra": {"a": 1}, )") + kPackage + "}");
    EXPECT_TRUE(manifest) << manifest.error();
}

struct TargetCase {
    const char* os;
    const char* arch;
    const char* target; ///< nullptr: not in the table
};

// Readable test listings instead of a byte dump of the case.
void PrintTo(const TargetCase& c, std::ostream* os) {
    *os << c.os << "/" << c.arch;
}

class PlatformTargetTest : public ::testing::TestWithParam<TargetCase> {};

TEST_P(PlatformTargetTest, NamesTheFeedKey) {
    const auto target = platformTarget(GetParam().os, GetParam().arch);
    // The null case is split off first, since a null pointer cannot be compared as text.
    if (GetParam().target == nullptr) {
        EXPECT_FALSE(target) << *target;
    } else {
        // Comparing the optional itself lets an unexpected empty result fail the check, where
        // dereferencing it would be undefined.
        EXPECT_EQ(target, GetParam().target);
    }
}

// Close relatives such as "win32" and "amd64" must give no key: names are matched as they stand,
// without aliases.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlatformTargetTest,
    ::testing::Values(TargetCase{"linux", "x86_64", "linux-x86_64"}, TargetCase{"windows", "x86_64", "windows-x86_64"},
                      TargetCase{"windows", "i686", "windows-i686"}, TargetCase{"darwin", "aarch64", "darwin-aarch64"},
                      TargetCase{"linux", "armv7", "linux-armv7"}, TargetCase{"win32", "x86_64", nullptr},
                      TargetCase{"linux", "amd64", nullptr}, TargetCase{"", "", nullptr}),
    [](const auto& testCase) {
        // The index keeps the name usable when both parts are empty: the last row becomes "n7__".
        return "n" + std::to_string(testCase.index) + "_" + testCase.param.os + "_" + testCase.param.arch;
    });

// Where the exact key is known it is compared; on other systems the build only has to have one.
TEST(PlatformTargetTest, ThisBuildHasAFeedKey) {
#if defined(__linux__) && defined(__x86_64__)
    EXPECT_EQ(currentPlatformTarget(), "linux-x86_64");
#else
    EXPECT_TRUE(currentPlatformTarget().has_value());
#endif
}

} // namespace
} // namespace korvex::updater
