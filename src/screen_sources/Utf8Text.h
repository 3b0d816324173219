#pragma once

#include <string>
#include <string_view>

namespace korvex::screen_sources {

/// True when the text is empty or holds only Unicode white space (tabs, line breaks, no-break and ideographic
/// spaces among them): such a title names nothing the user could pick. Invalid bytes count as visible text.
bool isBlank(std::string_view utf8);

/// The text with every invalid UTF-8 sequence replaced by U+FFFD. Window titles come from other programs and may
/// hold anything, while the JSON writer refuses invalid UTF-8.
std::string toValidUtf8(std::string_view bytes);

/// ISO 8859-1 (the type STRING of X11 text properties) to UTF-8.
std::string latin1ToUtf8(std::string_view latin1);

} // namespace korvex::screen_sources
