#include "TestImages.h"
#include "screen_sources/FrameScaler.h"
#include "screen_sources/JpegEncoder.h"
#include "screen_sources/PngEncoder.h"

#include <gtest/gtest.h>

namespace korvex::screen_sources {
namespace {

RgbImage rgbImage(std::uint32_t width, std::uint32_t height, std::uint32_t colour) {
    RgbImage image;
    image.width = width;
    image.height = height;
    for (std::size_t i = 0; i < std::size_t(width) * height; ++i) {
        image.pixels.push_back(std::uint8_t(colour >> 16));
        image.pixels.push_back(std::uint8_t(colour >> 8));
        image.pixels.push_back(std::uint8_t(colour));
    }
    return image;
}

TEST(JpegEncoder, MakesQuality45With420Subsampling) {
    const auto jpeg = encodeJpeg(rgbImage(960, 540, 0x2266cc), 45);
    ASSERT_TRUE(jpeg) << jpeg.error();
    const auto decoded = test::decodeJpeg(*jpeg);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 960u);
    EXPECT_EQ(decoded->height, 540u);
    ASSERT_EQ(decoded->components, 3);
    // 4:2:0: luma sampled twice as densely as each chroma component in both directions.
    EXPECT_EQ(decoded->sampling[0], std::make_pair(2, 2));
    EXPECT_EQ(decoded->sampling[1], std::make_pair(1, 1));
    EXPECT_EQ(decoded->sampling[2], std::make_pair(1, 1));
    // The quality is not stored in the file, but the tables it produced are.
    EXPECT_EQ(decoded->quant, test::referenceQuantTables(45));
    EXPECT_NE(decoded->quant, test::referenceQuantTables(44));
    EXPECT_TRUE(test::near(decoded->at(480, 270), test::rgbOf(0x2266cc), 8));
}

TEST(JpegEncoder, OddSizesAndASinglePixelEncode) {
    for (const auto& [w, h] : {std::pair{1u, 1u}, std::pair{959u, 1u}, std::pair{17u, 33u}}) {
        const auto jpeg = encodeJpeg(rgbImage(w, h, 0xffffff), 45);
        ASSERT_TRUE(jpeg) << w << "x" << h;
        const auto decoded = test::decodeJpeg(*jpeg);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->width, w);
        EXPECT_EQ(decoded->height, h);
    }
}

TEST(JpegEncoder, RefusesWhatItCannotEncodeWithAnErrorValue) {
    EXPECT_FALSE(encodeJpeg(RgbImage{}, 45));
    RgbImage truncated = rgbImage(4, 4, 0);
    truncated.pixels.resize(10);
    EXPECT_FALSE(encodeJpeg(truncated, 45));
}

/// Pixels that change at every step, so a sample from the wrong place or a channel in the wrong place changes the
/// file; with smooth stretches between, so the encoder's other paths (flat blocks, long zero runs) are taken too.
Picture framePicture(std::uint32_t width, std::uint32_t height, PixelLayout layout, std::size_t extraStride) {
    std::uint32_t state = width * 7919u + height;
    return test::makePicture(
        width, height, layout,
        [&state](std::uint32_t x, std::uint32_t y) {
            if ((y / 64) % 2 == 1)
                return (x & 0xff) << 16 | (y & 0xff) << 8 | ((x + y) & 0xff); // gradients
            state = state * 1664525u + 1013904223u;
            return state >> 8; // noise
        },
        extraStride, 0x33);
}

struct FrameCase {
    std::uint32_t width, height;
    std::size_t extraStride;
};

void PrintTo(const FrameCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height << " +" << c.extraStride;
}

class FrameJpegEncoderTest : public ::testing::TestWithParam<std::tuple<FrameCase, PixelLayout>> {};

// The page must receive exactly the JPEG that scaling to RGB and encoding that defines: the faster path (4-byte
// pixels into libjpeg's BGRX/RGBX conversion, sampled in bands, compressor reused) is checked byte for byte.
TEST_P(FrameJpegEncoderTest, MakesTheSameFileAsScalingToRgbAndEncoding) {
    const auto& [c, layout] = GetParam();
    const Picture picture = framePicture(c.width, c.height, layout, c.extraStride);
    const ScaledSize size = scaledSize(c.width, c.height, 960);
    const auto reference = encodeJpeg(scaleToRgb(picture, size), 45);
    ASSERT_TRUE(reference) << reference.error();

    FrameJpegEncoder encoder(45);
    for (int frame = 0; frame < 2; ++frame) { // the second frame comes from a reused compressor and buffer
        const auto jpeg = encoder.encode(picture, size);
        ASSERT_TRUE(jpeg) << jpeg.error();
        ASSERT_EQ(std::vector<std::uint8_t>(jpeg->begin(), jpeg->end()), *reference) << "frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(SizesAndLayouts, FrameJpegEncoderTest,
                         ::testing::Combine(::testing::Values(FrameCase{1920, 1080, 0}, FrameCase{1920, 1080, 64},
                                                              FrameCase{3840, 2160, 0}, FrameCase{1366, 768, 0},
                                                              FrameCase{2560, 1440, 8}, FrameCase{1080, 1920, 0},
                                                              FrameCase{960, 540, 0},  // sent as it is
                                                              FrameCase{641, 479, 20}, // as it is, odd sizes, padding
                                                              FrameCase{17, 33, 0}, FrameCase{1, 1, 0},
                                                              FrameCase{5000, 3, 0}, FrameCase{3, 5000, 0}),
                                            ::testing::Values(PixelLayout::Bgrx, PixelLayout::Rgba)),
                         korvex::test::PrintedName());
;

TEST(FrameJpegEncoder, OneEncoderFollowsAStreamWhoseSizeChangesAndRecoversFromARefusal) {
    FrameJpegEncoder encoder(45);
    const Picture big = framePicture(1920, 1080, PixelLayout::Bgrx, 0);
    const Picture small = framePicture(700, 300, PixelLayout::Bgrx, 0);
    const auto expect = [&](const Picture& picture) {
        const ScaledSize size = scaledSize(picture.width, picture.height, 960);
        const auto jpeg = encoder.encode(picture, size);
        ASSERT_TRUE(jpeg) << jpeg.error();
        EXPECT_EQ(std::vector<std::uint8_t>(jpeg->begin(), jpeg->end()),
                  encodeJpeg(scaleToRgb(picture, size), 45).value());
    };
    expect(big);
    expect(small);
    // A size worked out for a larger picture, and an empty picture: refused, and the next frame is unharmed.
    EXPECT_FALSE(encoder.encode(small, scaledSize(1920, 1080, 960)));
    EXPECT_FALSE(encoder.encode(Picture{}, scaledSize(1, 1, 960)));
    EXPECT_FALSE(encoder.encode(small, ScaledSize{}));
    expect(big);
    expect(small);
}

TEST(PngEncoder, PaddedBgrxBecomesOpaqueRgbaAtFullSize) {
    // A padding byte of 0 must not make the thumbnail transparent, and row padding must not shear it.
    const Picture picture = test::makePicture(
        37, 23, PixelLayout::Bgrx,
        [](std::uint32_t x, std::uint32_t y) { return (x * 7) << 16 | (y * 11) << 8 | 0x5a; }, 20, 0x00);
    const auto png = encodePng(picture);
    ASSERT_TRUE(png) << png.error();
    const auto decoded = test::decodePng(*png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->fileFormat, std::uint32_t(PNG_FORMAT_RGBA));
    ASSERT_EQ(decoded->width, 37u);
    ASSERT_EQ(decoded->height, 23u);
    for (std::uint32_t y = 0; y < 23; ++y)
        for (std::uint32_t x = 0; x < 37; ++x)
            ASSERT_EQ(decoded->at(x, y), (std::array<int, 4>{int(x * 7), int(y * 11), 0x5a, 255})) << x << "," << y;
}

TEST(PngEncoder, RgbaKeepsItsAlpha) {
    const Picture picture = test::makePicture(
        5, 3, PixelLayout::Rgba, [](std::uint32_t, std::uint32_t) { return 0x102030u; }, 0, 0x80);
    const auto decoded = test::decodePng(encodePng(picture).value());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->at(4, 2), (std::array<int, 4>{0x10, 0x20, 0x30, 0x80}));
}

TEST(PngEncoder, OneEncoderKeepsEveryPictureExactWhateverCameBefore) {
    // Thumbnails of several sources from one encoder: its buffers are reused, shrinking and growing. Widths that
    // are not a multiple of 4 take the conversion's last pixels one by one.
    PngEncoder encoder;
    const auto colour = [](std::uint32_t x, std::uint32_t y) {
        return (x * 13) << 16 | (y * 5) << 8 | ((x ^ y) & 0xff);
    };
    for (const auto& [w, h, layout] : {std::tuple{400u, 30u, PixelLayout::Bgrx}, std::tuple{5u, 7u, PixelLayout::Bgrx},
                                       std::tuple{64u, 9u, PixelLayout::Rgba}, std::tuple{1u, 1u, PixelLayout::Bgrx},
                                       std::tuple{1023u, 40u, PixelLayout::Bgrx}}) {
        const Picture picture = test::makePicture(w, h, layout, colour, 8, 0x80);
        const auto png = encoder.encode(picture);
        ASSERT_TRUE(png) << png.error();
        const auto decoded = test::decodePng(std::vector<std::uint8_t>(png->begin(), png->end()));
        ASSERT_TRUE(decoded);
        ASSERT_EQ(decoded->width, w);
        ASSERT_EQ(decoded->height, h);
        const int alpha = layout == PixelLayout::Rgba ? 0x80 : 255;
        for (std::uint32_t y = 0; y < h; ++y)
            for (std::uint32_t x = 0; x < w; ++x) {
                const auto [r, g, b] = test::rgbOf(colour(x, y));
                ASSERT_EQ(decoded->at(x, y), (std::array<int, 4>{r, g, b, alpha}))
                    << w << "x" << h << " " << x << "," << y;
            }
    }
}

TEST(PngEncoder, AnEmptyPictureIsAnErrorValue) {
    EXPECT_FALSE(encodePng(Picture{}));
}

} // namespace
} // namespace korvex::screen_sources
