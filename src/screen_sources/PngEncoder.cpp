#include "screen_sources/PngEncoder.h"

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <png.h>

namespace korvex::screen_sources {

namespace {

// libpng reports errors through a callback that must not return; it jumps back to the setjmp in runEncoding. What
// libpng touches between the two lives in this struct, owned by the caller's frame, so the jump skips no destructor.
struct PngJob {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::jmp_buf jump{};
    char message[128]{};
    unsigned char* out = nullptr; ///< malloc'd output, grown geometrically
    std::size_t size = 0;
    std::size_t capacity = 0;
    unsigned char* row = nullptr; ///< one converted row
};

[[noreturn]] void onPngError(png_structp png, png_const_charp message) {
    auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
    std::strncpy(job->message, message ? message : "unknown error", sizeof job->message - 1);
    std::longjmp(job->jump, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

void writeBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
    if (job->size + length > job->capacity) {
        std::size_t capacity = job->capacity ? job->capacity * 2 : 1 << 20;
        while (capacity < job->size + length)
            capacity *= 2;
        auto* grown = static_cast<unsigned char*>(std::realloc(job->out, capacity));
        if (!grown)
            png_error(png, "out of memory");
        job->out = grown;
        job->capacity = capacity;
    }
    std::memcpy(job->out + job->size, data, length);
    job->size += length;
}

void flushNothing(png_structp) {}

bool runEncoding(PngJob& job, const Picture& picture) {
    if (setjmp(job.jump))
        return false;

    png_set_write_fn(job.png, &job, writeBytes, flushNothing);
    png_set_IHDR(job.png, job.info, picture.width, picture.height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(job.png, 1);
    png_set_filter(job.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(job.png, job.info);

    for (std::uint32_t y = 0; y < picture.height; ++y) {
        const std::uint8_t* src = picture.row(y);
        if (picture.layout == PixelLayout::Rgba) {
            png_write_row(job.png, src);
            continue;
        }
        for (std::uint32_t x = 0; x < picture.width; ++x, src += 4) {
            unsigned char* px = job.row + std::size_t(x) * 4;
            px[0] = src[2];
            px[1] = src[1];
            px[2] = src[0];
            px[3] = 0xff;
        }
        png_write_row(job.png, job.row);
    }
    png_write_end(job.png, job.info);
    return true;
}

} // namespace

Result<std::vector<std::uint8_t>> encodePng(const Picture& picture) {
    if (picture.empty() || picture.stride < std::size_t(picture.width) * 4)
        return Unexpected(std::string("PNG encoding failed: empty picture"));

    PngJob job;
    job.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job, onPngError, onPngWarning);
    if (job.png)
        job.info = png_create_info_struct(job.png);
    if (picture.layout != PixelLayout::Rgba)
        job.row = static_cast<unsigned char*>(std::malloc(std::size_t(picture.width) * 4));

    bool ok = false;
    if (!job.png || !job.info || (picture.layout != PixelLayout::Rgba && !job.row))
        std::strncpy(job.message, "out of memory", sizeof job.message - 1);
    else
        ok = runEncoding(job, picture);
    png_destroy_write_struct(job.png ? &job.png : nullptr, job.info ? &job.info : nullptr);

    Result<std::vector<std::uint8_t>> result = Unexpected(std::string("PNG encoding failed: ") + job.message);
    if (ok)
        result = std::vector<std::uint8_t>(job.out, job.out + job.size);
    std::free(job.out);
    std::free(job.row);
    return result;
}

} // namespace korvex::screen_sources
