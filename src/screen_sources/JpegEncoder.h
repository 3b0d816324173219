#pragma once

#include "common/Result.h"
#include "screen_sources/FrameScaler.h"

#include <cstdint>
#include <vector>

namespace korvex::screen_sources {

/// Baseline JPEG of an RGB image with 4:2:0 chroma subsampling: colour at a quarter of the resolution is what keeps
/// streamed frames small enough for the page's channel at up to 60 per second.
Result<std::vector<std::uint8_t>> encodeJpeg(const RgbImage& image, int quality);

} // namespace korvex::screen_sources
