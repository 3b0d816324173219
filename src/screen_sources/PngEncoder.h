#pragma once

#include "common/Result.h"
#include "screen_sources/Picture.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace korvex::screen_sources {

/// An 8-bit RGBA PNG of the whole picture (padding bytes become opaque alpha).
///
/// Thumbnails are full-size and built while every window waits, so speed wins over size. zlib level 1 with only the
/// SUB filter is about three times faster than libpng's defaults on screen content, most of whose time goes into
/// trying every filter on every row. zlib's run-length strategy then takes a quarter off again on interface
/// content, whose SUB-filtered rows are mostly runs of zeros, and two to three times off on photographs and video,
/// where looking for longer matches finds little (files about a third larger on interfaces, no larger on photos).
Result<std::vector<std::uint8_t>> encodePng(const Picture& picture);

/// The same PNG, from an encoder that keeps its output and row buffers from one picture to the next: a thread that
/// encodes several thumbnails then allocates (and faults in) those megabytes once. One object per thread.
class PngEncoder {
public:
    PngEncoder();
    ~PngEncoder();
    PngEncoder(const PngEncoder&) = delete;
    PngEncoder& operator=(const PngEncoder&) = delete;

    /// The PNG's bytes, valid until the next call.
    Result<std::span<const std::uint8_t>> encode(const Picture& picture);

    /// What libpng's callbacks reach; defined in the source file.
    struct Buffers;

private:
    std::unique_ptr<Buffers> m_buffers;
};

} // namespace korvex::screen_sources
