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
                                           ScaleCase{3, 5000, {1, 960, 196608, 341333}}),
                         korvex::test::PrintedName());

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
                                            ::testing::Values(PixelLayout::Bgrx, PixelLayout::Rgba)),
                         korvex::test::PrintedName());
;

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

/// A grey picture whose last pixel is red, so a sample of the wrong corner shows.
Picture solidPictureWithCorner(std::uint32_t width, std::uint32_t height) {
    return test::makePicture(width, height, PixelLayout::Bgrx, [=](std::uint32_t x, std::uint32_t y) {
        return x == width - 1 && y == height - 1 ? 0xff0000u : 0x808080u;
    });
}

/// A picture whose bytes are all different from their neighbours', so a sample taken from the wrong column, row or
/// channel cannot match by accident.
Picture noisePicture(std::uint32_t width, std::uint32_t height, PixelLayout layout, std::size_t extraStride,
                     std::uint32_t seed) {
    std::uint32_t state = seed * 2654435761u + 1;
    return test::makePicture(
        width, height, layout,
        [&state](std::uint32_t, std::uint32_t) {
            state = state * 1664525u + 1013904223u;
            return state >> 8;
        },
        extraStride, 0x5c);
}

struct SamplerCase {
    std::uint32_t width, height;
    std::size_t extraStride;
};

void PrintTo(const SamplerCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height << " +" << c.extraStride;
}

class PackedRowSamplerTest : public ::testing::TestWithParam<std::tuple<SamplerCase, PixelLayout>> {};

// The streaming path's samples are the reference scaler's pixels, byte for byte, in the picture's own channel order,
// whatever bands they are taken in.
TEST_P(PackedRowSamplerTest, GivesTheReferenceScalersPixelsInAnyBands) {
    const auto& [c, layout] = GetParam();
    const Picture picture = noisePicture(c.width, c.height, layout, c.extraStride, c.width ^ c.height);
    const ScaledSize size = scaledSize(c.width, c.height, 960);
    const RgbImage reference = scaleToRgb(picture, size);
    ASSERT_FALSE(reference.pixels.empty());

    PackedRowSampler sampler;
    ASSERT_TRUE(sampler.start(picture, size));
    EXPECT_EQ(sampler.isIdentity(), size.width == c.width && size.height == c.height);
    // Bands of 16 rows, as the encoder takes them, and of 7 and 1, so no band size lines up with the steps.
    for (const std::uint32_t band : {16u, 7u, 1u}) {
        std::vector<std::uint8_t> packed(std::size_t(size.width) * size.height * 4, 0xEE);
        for (std::uint32_t first = 0; first < size.height; first += band) {
            const std::uint32_t count = std::min(band, size.height - first);
            sampler.prefetch(first + count, band);
            sampler.sample(first, count, packed.data() + std::size_t(first) * size.width * 4);
        }
        for (std::size_t p = 0; p < std::size_t(size.width) * size.height; ++p) {
            const std::uint8_t* px = packed.data() + p * 4;
            const std::uint8_t* want = reference.pixels.data() + p * 3;
            const int r = layout == PixelLayout::Rgba ? 0 : 2;
            const int b = 2 - r;
            ASSERT_EQ(px[r], want[0]) << "red of pixel " << p << ", bands of " << band;
            ASSERT_EQ(px[1], want[1]) << "green of pixel " << p << ", bands of " << band;
            ASSERT_EQ(px[b], want[2]) << "blue of pixel " << p << ", bands of " << band;
        }
    }
    if (sampler.isIdentity()) {
        for (std::uint32_t j = 0; j < size.height; ++j)
            EXPECT_EQ(sampler.sourceRow(j), picture.row(j)) << "a frame at its own size is read in place";
    }
}

INSTANTIATE_TEST_SUITE_P(
    SizesAndLayouts, PackedRowSamplerTest,
    ::testing::Combine(::testing::Values(SamplerCase{1920, 1080, 0},  // step 2, the common monitor
                                         SamplerCase{1920, 1080, 36}, // step 2 with row padding
                                         SamplerCase{3840, 2160, 0},  // step 4
                                         SamplerCase{2880, 1620, 8},  // step 3
                                         SamplerCase{1366, 768, 0},   // fractional steps
                                         SamplerCase{2560, 1440, 4},  // fractional steps
                                         SamplerCase{1925, 7, 0},     // odd width, a few rows
                                         SamplerCase{1080, 1920, 0},  // portrait
                                         SamplerCase{960, 540, 0},    // already small enough: identity
                                         SamplerCase{803, 601, 12},   // identity with odd sizes and padding
                                         SamplerCase{1, 1, 0}, SamplerCase{5000, 3, 0}, SamplerCase{3, 5000, 0},
                                         SamplerCase{1923, 3, 0}), // step 2 with a width that is not a multiple of 4
                       ::testing::Values(PixelLayout::Bgrx, PixelLayout::Rgba)),
    korvex::test::PrintedName());
;

TEST(PackedRowSampler, FollowsEachNewPictureAndRefusesASizeMadeForALargerOne) {
    PackedRowSampler sampler;
    const Picture small = solidPictureWithCorner(100, 100);
    EXPECT_FALSE(sampler.start(small, scaledSize(200, 200, 960)));
    EXPECT_FALSE(sampler.start(Picture{}, scaledSize(1, 1, 960)));

    // A stream whose window is resized: the sampler started for each picture in turn follows it.
    const Picture big = noisePicture(2000, 1000, PixelLayout::Bgrx, 0, 3);
    for (const Picture* picture : {&big, &small, &big}) {
        const ScaledSize size = scaledSize(picture->width, picture->height, 960);
        ASSERT_TRUE(sampler.start(*picture, size));
        std::vector<std::uint8_t> packed(std::size_t(size.width) * size.height * 4);
        sampler.sample(0, size.height, packed.data());
        const RgbImage reference = scaleToRgb(*picture, size);
        const std::size_t last = std::size_t(size.width) * size.height - 1;
        EXPECT_EQ(packed[last * 4 + 2], reference.pixels[last * 3]);
        EXPECT_EQ(packed[last * 4], reference.pixels[last * 3 + 2]);
    }
}

} // namespace
} // namespace korvex::screen_sources
