#pragma once

#include "common/Result.h"
#include "screen_sources/FrameScaler.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace korvex::screen_sources {

/// Baseline JPEG of an RGB image with 4:2:0 chroma subsampling: colour at a quarter of the resolution is what keeps
/// streamed frames small enough for the page's channel at up to 60 per second.
Result<std::vector<std::uint8_t>> encodeJpeg(const RgbImage& image, int quality);

/// The JPEG encoder of one frame stream: each frame comes out byte for byte as encodeJpeg(scaleToRgb(picture, size)),
/// for a fraction of the work.
///
/// The picture's 4-byte pixels go to libjpeg-turbo as BGRX or RGBX, whose colour conversion reads them where it would
/// read RGB (the same arithmetic, so the same file), sampled a band of 16 rows at a time; a picture small enough to
/// be sent as it is goes straight from the capture. The compressor, its output buffer and the band are kept from
/// frame to frame instead of being made for each.
///
/// One object per thread: it is not safe to share.
class FrameJpegEncoder {
public:
    explicit FrameJpegEncoder(int quality);
    ~FrameJpegEncoder();
    FrameJpegEncoder(const FrameJpegEncoder&) = delete;
    FrameJpegEncoder& operator=(const FrameJpegEncoder&) = delete;

    /// The JPEG of `picture` scaled to `size` (from scaledSize for this picture). The bytes stay valid until the next
    /// call. A failure leaves the encoder ready for the next frame.
    Result<std::span<const std::uint8_t>> encode(const Picture& picture, const ScaledSize& size);

    /// What libjpeg's callbacks reach through the compressor; defined in the source file.
    struct State;

private:
    std::unique_ptr<State> m_state;
};

} // namespace korvex::screen_sources
