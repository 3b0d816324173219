#include "screen_sources/FrameScaler.h"
#include "TestImages.h"

#include <gtest/gtest.h>

namespace korvex::screen_sources {
namespace {

struct ScaleCase {
    std::uint32_t width, height;
    ScaledSize expected;
};

void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height;
}

class ScaledSizeTest : public ::testing::TestWithParam<ScaleCase> {};

// Expected values worked out independently in IEEE single precision (factor = 960 / larger side, capped at 1; each
// side truncated, at least 1) and 64-bit integer division for the 16.16 steps.
TEST_P(ScaledSizeTest, MatchesTheFixedPointArithmetic) {
    const auto& c = GetParam();
    const ScaledSize size = scaledSize(c.width, c.height, 960);
    EXPECT_EQ(size.width, c.expected.width);
    EXPECT_EQ(size.height, c.expected.height);
    EXPECT_EQ(size.xStep, c.expected.xStep);
    EXPECT_EQ(size.yStep, c.expected.yStep);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScaledSizeTest,
                         ::testing::Values(ScaleCase{1920, 1080, {960, 540, 131072, 131072}},
                                           // 768 * 0.70278186f = 539.736: truncated, not rounded
                                           ScaleCase{1366, 768, {960, 539, 93252, 93379}},
                                           ScaleCase{800, 600, {800, 600, 65536, 65536}}, // small enough already
                                           ScaleCase{640, 480, {640, 480, 65536, 65536}},
                                           ScaleCase{3840, 2160, {960, 540, 262144, 262144}},
                                           ScaleCase{1080, 1920, {540, 960, 131072, 131072}}, // portrait
                                           ScaleCase{1600, 900, {960, 540, 109226, 109226}},  // 960.00006 -> 960
                                           ScaleCase{1, 1, {1, 1, 65536, 65536}},
                                           ScaleCase{5000, 3, {960, 1, 341333, 196608}}, // 0.576 -> at least 1
                                           ScaleCase{3, 5000, {1, 960, 196608, 341333}}));

// Each source pixel carries its own coordinates, so every output pixel shows which source pixel was sampled.
std::uint32_t coordinateColour(std::uint32_t x, std::uint32_t y) {
    return ((x & 0xff) << 16) | ((y & 0xff) << 8) | (((x >> 8) & 0xf) << 4) | ((y >> 8) & 0xf);
}

class ScaleToRgbTest : public ::testing::TestWithParam<std::tuple<ScaleCase, PixelLayout>> {};

TEST_P(ScaleToRgbTest, SamplesTheNearestSourcePixelRowByRow) {
    const auto& [c, layout] = GetParam();
    // Row padding, so a scaler that ignores the stride reads the wrong rows.
    const Picture picture = test::makePicture(c.width, c.height, layout, coordinateColour, 12);
    const ScaledSize size = scaledSize(c.width, c.height, 960);
    const RgbImage image = scaleToRgb(picture, size);
    ASSERT_EQ(image.width, c.expected.width);
    ASSERT_EQ(image.height, c.expected.height);
    ASSERT_EQ(image.pixels.size(), std::size_t(image.width) * image.height * 3);

    for (std::uint32_t j = 0; j < image.height; ++j) {
        for (std::uint32_t i = 0; i < image.width; ++i) {
            const std::uint32_t sx = std::uint32_t(i * std::uint32_t(c.expected.xStep)) >> 16;
            const std::uint32_t sy = std::uint32_t(j * std::uint32_t(c.expected.yStep)) >> 16;
            const std::uint32_t want = coordinateColour(sx, sy);
            const std::uint8_t* px = image.pixels.data() + (std::size_t(j) * image.width + i) * 3;
            ASSERT_EQ(px[0], (want >> 16) & 0xff) << "red at " << i << "," << j;
            ASSERT_EQ(px[1], (want >> 8) & 0xff) << "green at " << i << "," << j;
            ASSERT_EQ(px[2], want & 0xff) << "blue at " << i << "," << j;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SizesAndLayouts, ScaleToRgbTest,
                         ::testing::Combine(::testing::Values(ScaleCase{1920, 1080, {960, 540, 131072, 131072}},
                                                              ScaleCase{1366, 768, {960, 539, 93252, 93379}},
                                                              ScaleCase{800, 600, {800, 600, 65536, 65536}},
                                                              ScaleCase{1080, 1920, {540, 960, 131072, 131072}},
                                                              ScaleCase{1, 1, {1, 1, 65536, 65536}},
                                                              ScaleCase{5000, 3, {960, 1, 341333, 196608}}),
                                            ::testing::Values(PixelLayout::Bgrx, PixelLayout::Rgba)));

TEST(ScaleToRgb, AReusedImageTakesEachNewPicturesSizeAndContent) {
    RgbImage image;
    const Picture big = test::solidPicture(1920, 1080, 0x102030);
    scaleToRgb(big, scaledSize(1920, 1080, 960), image);
    ASSERT_EQ(image.pixels.size(), 960u * 540 * 3);

    const Picture small = test::makePicture(300, 200, PixelLayout::Bgrx, coordinateColour);
    scaleToRgb(small, scaledSize(300, 200, 960), image);
    ASSERT_EQ(image.width, 300u);
    ASSERT_EQ(image.height, 200u);
    ASSERT_EQ(image.pixels.size(), 300u * 200 * 3);
    const std::uint8_t* last = image.pixels.data() + (std::size_t(199) * 300 + 299) * 3;
    EXPECT_EQ(last[0], 299 & 0xff);
    EXPECT_EQ(last[1], 199);

    scaleToRgb(Picture{}, scaledSize(1, 1, 960), image);
    EXPECT_EQ(image.width, 0u);
    EXPECT_TRUE(image.pixels.empty());
}

TEST(ScaleToRgb, RefusesASizeMadeForALargerPicture) {
    const Picture picture = test::solidPicture(100, 100, 0x123456);
    EXPECT_TRUE(scaleToRgb(picture, scaledSize(200, 200, 960)).pixels.empty());
    EXPECT_TRUE(scaleToRgb(Picture{}, scaledSize(1, 1, 960)).pixels.empty());
}

} // namespace
} // namespace korvex::screen_sources
