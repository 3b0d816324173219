#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace korvex {

/// Base64 with the standard alphabet and '=' padding, as the page's `atob` and data URLs expect.
std::string encodeBase64(std::span<const std::uint8_t> bytes);
/// The same, appended to `out`: text built around the Base64 (a frame event) is written in one buffer, which a
/// stream can keep from frame to frame.
void appendBase64(std::span<const std::uint8_t> bytes, std::string& out);

} // namespace korvex
