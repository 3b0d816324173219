#pragma once

#include "common/Result.h"
#include "screen_sources/Picture.h"

#include <cstdint>
#include <vector>

namespace korvex::screen_sources {

/// An 8-bit RGBA PNG of the whole picture (padding bytes become opaque alpha).
///
/// Thumbnails are full-size and built while every window waits, so speed wins over size: zlib level 1 with only the
/// SUB filter is about three times faster than libpng's defaults on screen content, most of whose time goes into
/// trying every filter on every row.
Result<std::vector<std::uint8_t>> encodePng(const Picture& picture);

} // namespace korvex::screen_sources
