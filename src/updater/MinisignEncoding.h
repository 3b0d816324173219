#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvex::updater {

/// Standard Base64 with padding, as minisign and the feed use it. With `allowWhitespace`, blanks and line breaks
/// anywhere are skipped (a wrapped setting); otherwise only around the text.
std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text, bool allowWhitespace);

/// The lines of a minisign key or signature file: "\n" or "\r\n" endings, trailing empty lines dropped.
std::vector<std::string_view> minisignLines(std::string_view text);

} // namespace korvex::updater
