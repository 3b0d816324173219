// The payloads as resources, the form MSVC builds use: this executable carries the manifest as its "bundle".
#include "lib/EmbeddedData.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

TEST(EmbeddedDataWin, ThePayloadsReadBackWhole) {
    std::ifstream in(KORVEX_MANIFEST_PATH, std::ios::binary);
    const std::vector<std::uint8_t> expected{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(expected.empty());
    const auto bundle = korvex::embeddedBundle();
    EXPECT_EQ(std::vector<std::uint8_t>(bundle.begin(), bundle.end()), expected);
    EXPECT_EQ(korvex::embeddedIconRgba().size(), 32u * 32u * 4u);
    EXPECT_EQ(korvex::embeddedBundle().data(), bundle.data()); // looked up once, mapped for the process
}
