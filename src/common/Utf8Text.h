#pragma once

#include <string>
#include <string_view>

namespace korvex {

/// True when the text is empty or holds only Unicode white space (tabs, line breaks, no-break and ideographic
/// spaces among them): such a title names nothing the user could pick. Invalid bytes count as visible text.
bool isBlank(std::string_view utf8);

/// True when every byte belongs to a well-formed UTF-8 sequence (no overlong forms, surrogates or values above
/// U+10FFFF).
bool isValidUtf8(std::string_view bytes);

/// The text with every invalid UTF-8 sequence replaced by U+FFFD, one per byte that starts none. Text from outside
/// (window titles of other programs, a browser's request) may hold anything, while the JSON writer refuses invalid
/// UTF-8.
std::string toValidUtf8(std::string_view bytes);

/// ISO 8859-1 (the type STRING of X11 text properties) to UTF-8.
std::string latin1ToUtf8(std::string_view latin1);

} // namespace korvex
