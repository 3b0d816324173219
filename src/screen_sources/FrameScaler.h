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

/// Whether `size` can be sampled from `picture`: the picture is not empty and no step walks past its last row or
/// column (as a size worked out for a larger picture would).
bool fitsPicture(const Picture& picture, const ScaledSize& size);

/// Nearest-neighbour scaling to `size` (from scaledSize for this picture), dropping alpha. An empty picture gives an
/// empty image.
///
/// This is the frame path's definition of a scaled frame; the streaming path samples with PackedRowSampler instead,
/// which must give the same pixels.
RgbImage scaleToRgb(const Picture& picture, const ScaledSize& size);
/// The same into `out`, reusing its buffer: a stream scales every frame to the same size, and a fresh 1.5 MB buffer
/// per frame costs the kernel a page fault per 4 KB.
void scaleToRgb(const Picture& picture, const ScaledSize& size, RgbImage& out);

/// The same nearest-neighbour samples as scaleToRgb, a band of rows at a time and in the picture's own 4-byte pixels.
///
/// The JPEG encoder reads BGRX and RGBX itself, as part of the colour conversion it does anyway, so copying whole
/// 32-bit pixels here replaces scaleToRgb's three byte moves and its channel swap. And a band of 16 rows (60 KB at
/// 960 wide) stays in the cache between being sampled and being encoded, where a whole scaled frame does not.
class PackedRowSampler {
public:
    /// Prepares for `picture` at `size`; false when fitsPicture says no, and then nothing below may be called
    /// until a start succeeds. The picture must outlive the sampling.
    bool start(const Picture& picture, const ScaledSize& size);

    const ScaledSize& size() const { return m_size; }
    /// True when the frame is the picture itself (no side larger than the limit): its rows can be used in place.
    bool isIdentity() const { return m_size.xStep == 65536 && m_size.yStep == 65536; }
    /// The picture's source row for output row `row`.
    const std::uint8_t* sourceRow(std::uint32_t row) const;
    /// Writes output rows `first` to `first + count - 1`, each `size().width` 4-byte pixels, one after the other.
    void sample(std::uint32_t first, std::uint32_t count, std::uint8_t* out) const;
    /// Asks the processor to start loading the source rows of output rows `first` to `first + count - 1` (those
    /// past the end are left out), so that sampling them later finds them in the cache.
    void prefetch(std::uint32_t first, std::uint32_t count) const;

private:
    const Picture* m_picture = nullptr;
    ScaledSize m_size;
    std::uint32_t m_integerStep = 0;          ///< source pixels per output pixel when whole (0: not whole)
    std::vector<std::uint32_t> m_columnBytes; ///< byte offset in a source row of each output column, otherwise
};

} // namespace korvex::screen_sources
