// The payloads as resources of the executable (embedded_data.rc), for MSVC, which has no .incbin. A loaded
// resource stays mapped for the life of the process, like the assembler's section.
#include "EmbeddedData.h"

#include <windows.h>

namespace korvex {

namespace {
std::span<const std::uint8_t> resource(const wchar_t* name) {
    const HRSRC found = ::FindResourceW(nullptr, name, MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    const HGLOBAL loaded = found ? ::LoadResource(nullptr, found) : nullptr;
    const void* data = loaded ? ::LockResource(loaded) : nullptr;
    if (!data)
        return {};
    return {static_cast<const std::uint8_t*>(data), std::size_t(::SizeofResource(nullptr, found))};
}
} // namespace

std::span<const std::uint8_t> embeddedBundle() {
    static const auto bundle = resource(L"KORVEX_BUNDLE");
    return bundle;
}

std::span<const std::uint8_t> embeddedIconRgba() {
    static const auto icon = resource(L"KORVEX_ICON_RGBA");
    return icon;
}

} // namespace korvex
