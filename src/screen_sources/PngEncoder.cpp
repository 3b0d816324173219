#include "screen_sources/PngEncoder.h"

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <png.h>
#include <zlib.h>

// SSE2 is part of every x86-64 processor; elsewhere the plain loop does the same work.
#if defined(__SSE2__) || defined(_M_X64)
#define KORVEX_PNG_SSE2 1
#include <emmintrin.h>
#else
#define KORVEX_PNG_SSE2 0
#endif

namespace korvex::screen_sources {

// Kept by a PngEncoder between pictures; malloc'd because they grow inside libpng's callbacks, where nothing may
// throw.
struct PngEncoder::Buffers {
    unsigned char* out = nullptr; ///< the PNG, grown geometrically
    std::size_t size = 0;
    std::size_t capacity = 0;
    unsigned char* row = nullptr; ///< one converted row
    std::size_t rowCapacity = 0;

    ~Buffers() {
        std::free(out);
        std::free(row);
    }
};

namespace {

// libpng reports errors through a callback that must not return; it jumps back to the setjmp in runEncoding. What
// libpng touches between the two lives in this struct, owned by the caller's frame, so the jump skips no destructor.
struct PngJob {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::jmp_buf jump{};
    char message[128]{};
    PngEncoder::Buffers* buffers = nullptr;
};

[[noreturn]] void onPngError(png_structp png, png_const_charp message) {
    auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
    std::strncpy(job->message, message ? message : "unknown error", sizeof job->message - 1);
    std::longjmp(job->jump, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

void writeBytes(png_structp png, png_bytep data, png_size_t length) {
    auto& buffers = *static_cast<PngJob*>(png_get_io_ptr(png))->buffers;
    if (buffers.size + length > buffers.capacity) {
        std::size_t capacity = buffers.capacity ? buffers.capacity * 2 : 1 << 20;
        while (capacity < buffers.size + length)
            capacity *= 2;
        auto* grown = static_cast<unsigned char*>(std::realloc(buffers.out, capacity));
        if (!grown)
            png_error(png, "out of memory");
        buffers.out = grown;
        buffers.capacity = capacity;
    }
    std::memcpy(buffers.out + buffers.size, data, length);
    buffers.size += length;
}

void flushNothing(png_structp) {}

/// Blue, green, red, padding to red, green, blue, opaque alpha: in a little-endian 32-bit word, 0xXXRRGGBB becomes
/// 0xFFBBGGRR.
void bgrxToRgba(const std::uint8_t* src, std::uint32_t width, unsigned char* out) {
    std::uint32_t x = 0;
#if KORVEX_PNG_SSE2
    // Four pixels per step with 32-bit shifts and masks: libpng is fast enough at level 1 that a byte-by-byte
    // conversion would be a tenth of a thumbnail's time.
    const __m128i low = _mm_set1_epi32(0xff);
    const __m128i middle = _mm_set1_epi32(0xff00);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xff000000u));
    for (; x + 4 <= width; x += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + std::size_t(x) * 4));
        const __m128i red = _mm_and_si128(_mm_srli_epi32(v, 16), low);
        const __m128i blue = _mm_slli_epi32(_mm_and_si128(v, low), 16);
        const __m128i rgba = _mm_or_si128(_mm_or_si128(red, blue), _mm_or_si128(_mm_and_si128(v, middle), alpha));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + std::size_t(x) * 4), rgba);
    }
#endif
    for (; x < width; ++x) {
        const std::uint8_t* px = src + std::size_t(x) * 4;
        unsigned char* to = out + std::size_t(x) * 4;
        to[0] = px[2];
        to[1] = px[1];
        to[2] = px[0];
        to[3] = 0xff;
    }
}

bool runEncoding(PngJob& job, const Picture& picture) {
    if (setjmp(job.jump))
        return false;

    png_set_write_fn(job.png, &job, writeBytes, flushNothing);
    png_set_IHDR(job.png, job.info, picture.width, picture.height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(job.png, 1);
    png_set_compression_strategy(job.png, Z_RLE);
    png_set_filter(job.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(job.png, job.info);

    for (std::uint32_t y = 0; y < picture.height; ++y) {
        const std::uint8_t* src = picture.row(y);
        if (picture.layout == PixelLayout::Rgba) {
            png_write_row(job.png, src);
            continue;
        }
        bgrxToRgba(src, picture.width, job.buffers->row);
        png_write_row(job.png, job.buffers->row);
    }
    png_write_end(job.png, job.info);
    return true;
}

} // namespace

PngEncoder::PngEncoder() : m_buffers(std::make_unique<Buffers>()) {}

PngEncoder::~PngEncoder() = default;

Result<std::span<const std::uint8_t>> PngEncoder::encode(const Picture& picture) {
    if (picture.empty() || picture.stride < std::size_t(picture.width) * 4)
        return Unexpected(std::string("PNG encoding failed: empty picture"));

    Buffers& buffers = *m_buffers;
    buffers.size = 0;
    const std::size_t rowBytes = std::size_t(picture.width) * 4;
    if (picture.layout != PixelLayout::Rgba && buffers.rowCapacity < rowBytes) {
        std::free(buffers.row);
        buffers.row = static_cast<unsigned char*>(std::malloc(rowBytes));
        buffers.rowCapacity = buffers.row ? rowBytes : 0;
    }

    PngJob job;
    job.buffers = &buffers;
    job.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job, onPngError, onPngWarning);
    if (job.png)
        job.info = png_create_info_struct(job.png);

    bool ok = false;
    if (!job.png || !job.info || (picture.layout != PixelLayout::Rgba && !buffers.row))
        std::strncpy(job.message, "out of memory", sizeof job.message - 1);
    else
        ok = runEncoding(job, picture);
    png_destroy_write_struct(job.png ? &job.png : nullptr, job.info ? &job.info : nullptr);

    if (!ok)
        return Unexpected(std::string("PNG encoding failed: ") + job.message);
    return std::span<const std::uint8_t>(buffers.out, buffers.size);
}

Result<std::vector<std::uint8_t>> encodePng(const Picture& picture) {
    PngEncoder encoder;
    auto png = encoder.encode(picture);
    if (!png)
        return Unexpected(std::move(png).error());
    return std::vector<std::uint8_t>(png->begin(), png->end());
}

} // namespace korvex::screen_sources
