#pragma once

// Text at the edge of the Windows API, which speaks UTF-16: conversions to and from the UTF-8 the rest of the host
// uses, and the system's own wording of an error code. Only the Windows back ends include this.

#include <windows.h>

#include <string>
#include <string_view>

namespace korvex::windows {

/// UTF-16 from the system to UTF-8; unpaired surrogates become U+FFFD.
inline std::string toUtf8(std::wstring_view text) {
    if (text.empty())
        return {};
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(length > 0 ? length : 0), '\0');
    if (length > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), length, nullptr, nullptr);
    return out;
}

/// UTF-8 to the UTF-16 the system takes; invalid sequences become U+FFFD.
inline std::wstring toWide(std::string_view text) {
    if (text.empty())
        return {};
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring out(std::size_t(length > 0 ? length : 0), L'\0');
    if (length > 0)
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), out.data(), length);
    return out;
}

/// The system's text for an error code (GetLastError, WSAGetLastError), without the line break it ends with.
inline std::string errorText(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                              FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK,
                                          nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text(buffer ? buffer : L"", length);
    ::LocalFree(buffer);
    while (!text.empty() &&
           (text.back() == L' ' || text.back() == L'\r' || text.back() == L'\n' || text.back() == L'.'))
        text.pop_back();
    if (text.empty())
        return "error " + std::to_string(code);
    return toUtf8(text);
}

} // namespace korvex::windows
