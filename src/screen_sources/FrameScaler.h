#pragma once

#include "screen_sources/Picture.h"

#include <cstdint>
#include <vector>

namespace korvex::screen_sources {

/// The size a frame is sent at and the 16.16 fixed-point steps that walk the source picture.
struct ScaledSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint64_t xStep = 0; ///< source columns per output column, times 65,536
    std::uint64_t yStep = 0; ///< source rows per output row, times 65,536

    friend bool operator==(const ScaledSize&, const ScaledSize&) = default;
};

/// A packed RGB picture, 3 bytes per pixel, rows top to bottom without padding.
struct RgbImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;
};

/// The frame size for a source of `width` by `height` whose larger side may be at most `maxSide`: the factor is
/// computed in single precision and each side truncated, never below 1 pixel; pictures already small enough keep
/// their size.
ScaledSize scaledSize(std::uint32_t width, std::uint32_t height, std::uint32_t maxSide);

/// Nearest-neighbour scaling to `size` (from scaledSize for this picture), dropping alpha. An empty picture gives an
/// empty image.
RgbImage scaleToRgb(const Picture& picture, const ScaledSize& size);
/// The same into `out`, reusing its buffer: a stream scales every frame to the same size, and a fresh 1.5 MB buffer
/// per frame costs the kernel a page fault per 4 KB.
void scaleToRgb(const Picture& picture, const ScaledSize& size, RgbImage& out);

} // namespace korvex::screen_sources
