#include "screen_sources/FrameScaler.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvex::screen_sources {

namespace {

// A float-to-u32 conversion that saturates instead of being undefined: negative and NaN give 0, values beyond the
// range the maximum. Only reachable with absurd sizes, but the frame path must never hit undefined behaviour.
std::uint32_t truncateToU32(float value) {
    if (!(value > 0.0f))
        return 0;
    if (value >= 4294967296.0f)
        return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(value);
}

template <PixelLayout Layout> void sampleRows(const Picture& picture, const ScaledSize& size, std::uint8_t* out) {
    constexpr int r = Layout == PixelLayout::Rgba ? 0 : 2;
    constexpr int g = 1;
    constexpr int b = Layout == PixelLayout::Rgba ? 2 : 0;

    // The products are 32-bit on purpose: the steps are defined that way, and sources are far below the 65,536
    // pixels at which the arithmetic would wrap.
    const auto xStep = static_cast<std::uint32_t>(size.xStep);
    const auto yStep = static_cast<std::uint32_t>(size.yStep);

    // Column offsets are the same for every row: work them out once instead of once per pixel.
    std::vector<std::uint32_t> columnOffset(size.width);
    for (std::uint32_t i = 0; i < size.width; ++i)
        columnOffset[i] = ((i * xStep) >> 16) * 4;

    for (std::uint32_t j = 0; j < size.height; ++j) {
        const std::uint8_t* src = picture.row((j * yStep) >> 16);
        for (std::uint32_t i = 0; i < size.width; ++i, out += 3) {
            const std::uint8_t* px = src + columnOffset[i];
            out[0] = px[r];
            out[1] = px[g];
            out[2] = px[b];
        }
    }
}

} // namespace

ScaledSize scaledSize(std::uint32_t width, std::uint32_t height, std::uint32_t maxSide) {
    const float larger = static_cast<float>(std::max(width, height));
    const float factor = std::min(static_cast<float>(maxSide) / larger, 1.0f);
    ScaledSize size;
    size.width = std::max<std::uint32_t>(truncateToU32(static_cast<float>(width) * factor), 1);
    size.height = std::max<std::uint32_t>(truncateToU32(static_cast<float>(height) * factor), 1);
    size.xStep = (std::uint64_t(width) * 65536) / size.width;
    size.yStep = (std::uint64_t(height) * 65536) / size.height;
    return size;
}

RgbImage scaleToRgb(const Picture& picture, const ScaledSize& size) {
    RgbImage image;
    scaleToRgb(picture, size, image);
    return image;
}

void scaleToRgb(const Picture& picture, const ScaledSize& size, RgbImage& out) {
    const auto refuse = [&out] {
        out.width = 0;
        out.height = 0;
        out.pixels.clear();
    };
    if (picture.empty() || size.width == 0 || size.height == 0)
        return refuse();
    // A size worked out for another picture could walk past this one's last row or column.
    const auto lastColumn = (static_cast<std::uint32_t>(size.width - 1) * static_cast<std::uint32_t>(size.xStep)) >> 16;
    const auto lastRow = (static_cast<std::uint32_t>(size.height - 1) * static_cast<std::uint32_t>(size.yStep)) >> 16;
    if (lastColumn >= picture.width || lastRow >= picture.height || picture.stride < std::size_t(picture.width) * 4)
        return refuse();
    out.width = size.width;
    out.height = size.height;
    // Every byte is written below; at an unchanged size this does nothing at all.
    out.pixels.resize(std::size_t(size.width) * size.height * 3);
    if (picture.layout == PixelLayout::Rgba)
        sampleRows<PixelLayout::Rgba>(picture, size, out.pixels.data());
    else
        sampleRows<PixelLayout::Bgrx>(picture, size, out.pixels.data());
}

} // namespace korvex::screen_sources
