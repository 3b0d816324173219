#include "TestImages.h"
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

TEST(PngEncoder, AnEmptyPictureIsAnErrorValue) {
    EXPECT_FALSE(encodePng(Picture{}));
}

} // namespace
} // namespace korvex::screen_sources
