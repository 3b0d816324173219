/*
 * Converts strings between UTF-8 and UTF-16 in two passes: the first call measures the result, the
 * second fills a string of exactly that size. Empty input returns early because the API rejects a
 * zero length, and a failed measurement yields an empty string.
 */
#pragma once

// UTF-8 inside the program, UTF-16 at the Win32 boundary.
#include <string>
#include <string_view>
#include <windows.h>

namespace korvex {

inline std::wstring wideFromUtf8(std::string_view text) {
    if (text.empty())
        return {};
    // The length is passed explicitly, so n counts no terminator.
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring out(std::size_t(n > 0 ? n : 0), L'\0');
    if (n > 0)
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), out.data(), n);
    return out;
}

inline std::string utf8FromWide(std::wstring_view text) {
    if (text.empty())
        return {};
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(n > 0 ? n : 0), '\0');
    if (n > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

} // namespace korvex
