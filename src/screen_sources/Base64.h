#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace korvex::screen_sources {

/// Base64 with the standard alphabet and '=' padding, as the page's `atob` and data URLs expect.
std::string encodeBase64(std::span<const std::uint8_t> bytes);

} // namespace korvex::screen_sources
