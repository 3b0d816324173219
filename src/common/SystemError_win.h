#pragma once

// The system's own wording of an error code, in UTF-8 as the rest of the host speaks.

#include "common/WideText_win.h"

#include <windows.h>

#include <string>

namespace korvex::windows {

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
    return utf8FromWide(text);
}

} // namespace korvex::windows
