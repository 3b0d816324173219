// The payloads as the assembler placed them (embedded_data.S: GCC and Clang toolchains, MinGW included).
#include "EmbeddedData.h"

extern "C" const std::uint8_t korvex_bundle_blob[];
extern "C" const std::uint8_t korvex_bundle_blob_end[];
extern "C" const std::uint8_t korvex_icon_rgba[];
extern "C" const std::uint8_t korvex_icon_rgba_end[];

namespace korvex {

std::span<const std::uint8_t> embeddedBundle() {
    return {korvex_bundle_blob, std::size_t(korvex_bundle_blob_end - korvex_bundle_blob)};
}

std::span<const std::uint8_t> embeddedIconRgba() {
    return {korvex_icon_rgba, std::size_t(korvex_icon_rgba_end - korvex_icon_rgba)};
}

} // namespace korvex
