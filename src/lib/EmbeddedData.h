#pragma once

#include <cstdint>
#include <span>

namespace korvex {

/// The payloads linked into the executable: the compressed web bundle and the default window icon (32x32 RGBA).
std::span<const std::uint8_t> embeddedBundle();
std::span<const std::uint8_t> embeddedIconRgba();

} // namespace korvex
