#include "screen_sources/FrameScaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

// SSE2 is part of every x86-64 processor; elsewhere the plain loops below do the same work.
#if defined(__SSE2__) || defined(_M_X64)
#define KORVEX_SCALER_SSE2 1
#include <emmintrin.h>
#else
#define KORVEX_SCALER_SSE2 0
#endif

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

/// Into the level-2 cache: a band of rows asked for ahead would crowd the level-1 cache that the encoder is using.
void prefetchBytes(const std::uint8_t* bytes, std::size_t count) {
    for (std::size_t offset = 0; offset < count; offset += 64) {
#if KORVEX_SCALER_SSE2
        _mm_prefetch(reinterpret_cast<const char*>(bytes + offset), _MM_HINT_T1);
#elif defined(__GNUC__)
        __builtin_prefetch(bytes + offset, 0, 2);
#else
        (void)bytes;
#endif
    }
}

/// Pixels 0, 2, 4, ... of a row: the step of every 1920-wide monitor sent at 960.
void everyOtherPixel(const std::uint8_t* src, std::uint32_t width, std::uint8_t* out) {
    std::uint32_t i = 0;
#if KORVEX_SCALER_SSE2
    // Eight source pixels in two registers, the even four picked out by one shuffle: a third of the instructions of
    // copying them one by one.
    for (; i + 4 <= width; i += 4) {
        const __m128 low = _mm_loadu_ps(reinterpret_cast<const float*>(src + std::size_t(i) * 8));
        const __m128 high = _mm_loadu_ps(reinterpret_cast<const float*>(src + std::size_t(i) * 8 + 16));
        _mm_storeu_ps(reinterpret_cast<float*>(out + std::size_t(i) * 4),
                      _mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0)));
    }
#endif
    for (; i < width; ++i)
        std::memcpy(out + std::size_t(i) * 4, src + std::size_t(i) * 8, 4);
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

bool fitsPicture(const Picture& picture, const ScaledSize& size) {
    if (picture.empty() || size.width == 0 || size.height == 0)
        return false;
    const auto lastColumn = (static_cast<std::uint32_t>(size.width - 1) * static_cast<std::uint32_t>(size.xStep)) >> 16;
    const auto lastRow = (static_cast<std::uint32_t>(size.height - 1) * static_cast<std::uint32_t>(size.yStep)) >> 16;
    return lastColumn < picture.width && lastRow < picture.height && picture.stride >= std::size_t(picture.width) * 4;
}

void scaleToRgb(const Picture& picture, const ScaledSize& size, RgbImage& out) {
    if (!fitsPicture(picture, size)) {
        out.width = 0;
        out.height = 0;
        out.pixels.clear();
        return;
    }
    out.width = size.width;
    out.height = size.height;
    // Every byte is written below; at an unchanged size this does nothing at all.
    out.pixels.resize(std::size_t(size.width) * size.height * 3);
    if (picture.layout == PixelLayout::Rgba)
        sampleRows<PixelLayout::Rgba>(picture, size, out.pixels.data());
    else
        sampleRows<PixelLayout::Bgrx>(picture, size, out.pixels.data());
}

bool PackedRowSampler::start(const Picture& picture, const ScaledSize& size) {
    if (!fitsPicture(picture, size)) {
        m_picture = nullptr;
        m_size = {};
        return false;
    }
    m_picture = &picture;
    const bool sameColumns = m_size.width == size.width && m_size.xStep == size.xStep;
    m_size = size;
    const auto xStep = static_cast<std::uint32_t>(size.xStep);
    // A whole step (2 for 1920 to 960, 4 for 3840 to 960) walks the row at a fixed stride, which needs no table;
    // unless the 32-bit products would wrap, which the table reproduces.
    const bool productsFit = std::uint64_t(size.width - 1) * xStep <= std::numeric_limits<std::uint32_t>::max();
    m_integerStep = (xStep & 0xffff) == 0 && productsFit ? xStep >> 16 : 0;
    // A stream keeps its size from frame to frame: the table is worked out again only when it changes.
    if (m_integerStep == 0 && !(sameColumns && m_columnBytes.size() == size.width)) {
        m_columnBytes.resize(size.width);
        for (std::uint32_t i = 0; i < size.width; ++i)
            m_columnBytes[i] = ((i * xStep) >> 16) * 4; // 32-bit products, as scaleToRgb takes them
    }
    return true;
}

const std::uint8_t* PackedRowSampler::sourceRow(std::uint32_t row) const {
    return m_picture->row((row * static_cast<std::uint32_t>(m_size.yStep)) >> 16);
}

void PackedRowSampler::sample(std::uint32_t first, std::uint32_t count, std::uint8_t* out) const {
    const std::uint32_t width = m_size.width;
    const std::size_t rowBytes = std::size_t(m_picture->width) * 4;
    for (std::uint32_t j = first; j < first + count; ++j, out += std::size_t(width) * 4) {
        const std::uint8_t* src = sourceRow(j);
        // The picture was just written by the display server and is mostly not in this core's cache; the rows
        // sampled are not adjacent, so the hardware prefetcher starts each one cold. Asking for the next row while
        // this one is copied hides that wait, which otherwise costs more than the copying.
        if (j + 1 < m_size.height)
            prefetchBytes(sourceRow(j + 1), rowBytes);
        // memcpy of 4 bytes is one load and one store, without assuming the rows are aligned for 32-bit access.
        if (m_integerStep == 1) {
            std::memcpy(out, src, std::size_t(width) * 4);
        } else if (m_integerStep == 2) {
            everyOtherPixel(src, width, out);
        } else if (m_integerStep != 0) {
            const std::size_t stride = std::size_t(m_integerStep) * 4;
            for (std::uint32_t i = 0; i < width; ++i)
                std::memcpy(out + std::size_t(i) * 4, src + i * stride, 4);
        } else {
            const std::uint32_t* offsets = m_columnBytes.data();
            for (std::uint32_t i = 0; i < width; ++i)
                std::memcpy(out + std::size_t(i) * 4, src + offsets[i], 4);
        }
    }
}

void PackedRowSampler::prefetch(std::uint32_t first, std::uint32_t count) const {
    const std::size_t rowBytes = std::size_t(m_picture->width) * 4;
    for (std::uint32_t j = first; j < first + count && j < m_size.height; ++j)
        prefetchBytes(sourceRow(j), rowBytes);
}

} // namespace korvex::screen_sources
