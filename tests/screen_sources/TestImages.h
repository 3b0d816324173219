#pragma once

// Decoders and picture builders for the tests: what the page would do with a thumbnail or a frame, done here with
// the reference libraries so that the encoders are checked from the outside.

#include "screen_sources/Picture.h"
#include "support/Base64Decode.h"
#include "support/CaseName.h"

#include <array>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace korvex::screen_sources {

/// How case names spell a layout.
inline void PrintTo(PixelLayout layout, std::ostream* os) {
    *os << (layout == PixelLayout::Bgrx ? "BGRX" : "RGBA");
}

} // namespace korvex::screen_sources

namespace korvex::screen_sources::test {

using korvex::test::decodeBase64;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

inline Rgb rgbOf(std::uint32_t colour) {
    return {int(colour >> 16) & 0xff, int(colour >> 8) & 0xff, int(colour) & 0xff};
}

/// A decoded PNG, always as 8-bit RGBA.
struct DecodedPng {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t fileFormat = 0; ///< the PNG_FORMAT_* of the file itself, before conversion
    std::vector<std::uint8_t> rgba;

    std::array<int, 4> at(std::uint32_t x, std::uint32_t y) const {
        const std::uint8_t* p = rgba.data() + (std::size_t(y) * width + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
};

inline std::optional<DecodedPng> decodePng(const std::vector<std::uint8_t>& bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return std::nullopt;
    DecodedPng out;
    out.fileFormat = image.format;
    image.format = PNG_FORMAT_RGBA;
    out.width = image.width;
    out.height = image.height;
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return out;
}

inline std::optional<DecodedPng> decodePngBase64(const std::string& text) {
    const auto bytes = decodeBase64(text);
    if (!bytes)
        return std::nullopt;
    return decodePng(*bytes);
}

/// A decoded JPEG with what its header says about how it was made.
struct DecodedJpeg {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int components = 0;
    std::array<std::pair<int, int>, 3> sampling{}; ///< (h, v) sampling factor per component
    std::array<std::array<std::uint16_t, DCTSIZE2>, 2> quant{};
    std::vector<std::uint8_t> rgb;

    Rgb at(std::uint32_t x, std::uint32_t y) const {
        const std::uint8_t* p = rgb.data() + (std::size_t(y) * width + x) * 3;
        return {p[0], p[1], p[2]};
    }
};

namespace detail {
struct JpegErrorJump {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};
[[noreturn]] inline void jpegJump(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<JpegErrorJump*>(cinfo->err)->jump, 1);
}
inline void jpegQuiet(j_common_ptr) {}

inline bool readJpeg(jpeg_decompress_struct& cinfo, const std::vector<std::uint8_t>& bytes, DecodedJpeg& out,
                     detail::JpegErrorJump& errors) {
    if (setjmp(errors.jump))
        return false;
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    out.width = cinfo.image_width;
    out.height = cinfo.image_height;
    out.components = cinfo.num_components;
    for (int i = 0; i < 3 && i < cinfo.num_components; ++i)
        out.sampling[i] = {cinfo.comp_info[i].h_samp_factor, cinfo.comp_info[i].v_samp_factor};
    for (int t = 0; t < 2; ++t)
        if (cinfo.quant_tbl_ptrs[t])
            for (int k = 0; k < DCTSIZE2; ++k)
                out.quant[t][k] = cinfo.quant_tbl_ptrs[t]->quantval[k];
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    out.rgb.resize(std::size_t(cinfo.output_width) * cinfo.output_height * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out.rgb.data() + std::size_t(cinfo.output_scanline) * cinfo.output_width * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    return true;
}
} // namespace detail

inline std::optional<DecodedJpeg> decodeJpeg(const std::vector<std::uint8_t>& bytes) {
    auto cinfo = std::make_unique<jpeg_decompress_struct>();
    auto errors = std::make_unique<detail::JpegErrorJump>();
    auto out = std::make_unique<DecodedJpeg>();
    cinfo->err = jpeg_std_error(&errors->mgr);
    errors->mgr.error_exit = detail::jpegJump;
    errors->mgr.output_message = detail::jpegQuiet;
    const bool ok = detail::readJpeg(*cinfo, bytes, *out, *errors);
    jpeg_destroy_decompress(cinfo.get());
    if (!ok)
        return std::nullopt;
    return std::move(*out);
}

/// The quantisation tables libjpeg itself makes for a quality, to compare an encoder's output against.
inline std::array<std::array<std::uint16_t, DCTSIZE2>, 2> referenceQuantTables(int quality) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    cinfo.in_color_space = JCS_RGB;
    cinfo.input_components = 3;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    std::array<std::array<std::uint16_t, DCTSIZE2>, 2> tables{};
    for (int t = 0; t < 2; ++t)
        for (int k = 0; k < DCTSIZE2; ++k)
            tables[t][k] = cinfo.quant_tbl_ptrs[t]->quantval[k];
    jpeg_destroy_compress(&cinfo);
    return tables;
}

/// A picture whose every pixel is computed by `pixel(x, y)` -> 0xRRGGBB, laid out as `layout` with `extraStride`
/// padding bytes after each row; the fourth byte is `fourth`.
template <typename F>
Picture makePicture(std::uint32_t width, std::uint32_t height, PixelLayout layout, F pixel, std::size_t extraStride = 0,
                    std::uint8_t fourth = 0x00) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.stride = std::size_t(width) * 4 + extraStride;
    picture.layout = layout;
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(picture.stride * height, 0xAB);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t c = pixel(x, y);
            std::uint8_t* p = bytes->data() + y * picture.stride + std::size_t(x) * 4;
            const std::uint8_t r = std::uint8_t(c >> 16), g = std::uint8_t(c >> 8), b = std::uint8_t(c);
            if (layout == PixelLayout::Rgba) {
                p[0] = r, p[1] = g, p[2] = b;
            } else {
                p[0] = b, p[1] = g, p[2] = r;
            }
            p[3] = fourth;
        }
    }
    picture.pixels = bytes->data();
    picture.storage = bytes;
    return picture;
}

inline Picture solidPicture(std::uint32_t width, std::uint32_t height, std::uint32_t colour,
                            PixelLayout layout = PixelLayout::Bgrx) {
    return makePicture(width, height, layout, [colour](std::uint32_t, std::uint32_t) { return colour; });
}

/// True when two colours differ by at most `tolerance` per channel (JPEG is lossy).
inline bool near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

} // namespace korvex::screen_sources::test
