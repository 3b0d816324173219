#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace korvex::screen_sources {

/// Byte order of one 4-byte pixel. Pictures keep the order the platform hands out, because converting a full-size
/// frame to RGBA costs as much as scaling it; the scaler and the PNG writer read either order directly.
enum class PixelLayout {
    Rgba, ///< red, green, blue, alpha
    Bgrx, ///< blue, green, red, then a byte that is padding (X11 depth 24, Windows GDI): the picture is opaque
};

/// One captured picture: 8-bit channels, 4 bytes per pixel, rows top to bottom.
struct Picture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::size_t stride = 0; ///< bytes from one row to the next, at least width * 4
    PixelLayout layout = PixelLayout::Rgba;
    const std::uint8_t* pixels = nullptr;
    /// Owns the memory behind `pixels` (a reply from the display server, a shared-memory segment on loan, a vector).
    std::shared_ptr<const void> storage;

    bool empty() const { return width == 0 || height == 0 || pixels == nullptr; }
    const std::uint8_t* row(std::uint32_t y) const { return pixels + std::size_t(y) * stride; }
};

} // namespace korvex::screen_sources
