#include "screen_sources/JpegEncoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <limits>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

namespace korvex::screen_sources {

namespace {

// libjpeg reports errors by calling error_exit, which by default ends the process. Ours jumps back to the setjmp in
// runCompression, so a failure becomes a value. Everything libjpeg touches lives in this struct, owned by the
// caller's frame, so no object with a destructor is skipped by the jump.
struct JpegJob {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX]{};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
};

[[noreturn]] void onJpegError(j_common_ptr cinfo) {
    auto* job = reinterpret_cast<JpegJob*>(cinfo->client_data);
    cinfo->err->format_message(cinfo, job->message);
    std::longjmp(job->jump, 1);
}

void silence(j_common_ptr) {}

bool runCompression(JpegJob& job, const RgbImage& image, int quality) {
    if (setjmp(job.jump))
        return false;

    jpeg_create_compress(&job.cinfo);
    jpeg_mem_dest(&job.cinfo, &job.buffer, &job.size);

    job.cinfo.image_width = image.width;
    job.cinfo.image_height = image.height;
    job.cinfo.input_components = 3;
    job.cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&job.cinfo);
    jpeg_set_quality(&job.cinfo, quality, TRUE);
    // 4:2:0: luma sampled 2x2 against each chroma sample. Set explicitly rather than relying on the defaults.
    job.cinfo.comp_info[0].h_samp_factor = 2;
    job.cinfo.comp_info[0].v_samp_factor = 2;
    job.cinfo.comp_info[1].h_samp_factor = 1;
    job.cinfo.comp_info[1].v_samp_factor = 1;
    job.cinfo.comp_info[2].h_samp_factor = 1;
    job.cinfo.comp_info[2].v_samp_factor = 1;

    jpeg_start_compress(&job.cinfo, TRUE);
    const std::size_t rowBytes = std::size_t(image.width) * 3;
    while (job.cinfo.next_scanline < job.cinfo.image_height) {
        // libjpeg's row pointers are not const although it only reads them.
        auto* row = const_cast<JSAMPLE*>(image.pixels.data() + job.cinfo.next_scanline * rowBytes);
        jpeg_write_scanlines(&job.cinfo, &row, 1);
    }
    jpeg_finish_compress(&job.cinfo);
    return true;
}

} // namespace

Result<std::vector<std::uint8_t>> encodeJpeg(const RgbImage& image, int quality) {
    // The encoder takes its sizes as 16-bit values.
    constexpr auto kMaxSide = std::numeric_limits<std::uint16_t>::max();
    if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide)
        return Unexpected(std::string("JPEG encoding failed: unsupported image size"));
    if (image.pixels.size() < std::size_t(image.width) * image.height * 3)
        return Unexpected(std::string("JPEG encoding failed: image data is truncated"));

    JpegJob job;
    job.cinfo.err = jpeg_std_error(&job.errors);
    job.errors.error_exit = onJpegError;
    job.errors.output_message = silence;
    job.cinfo.client_data = &job;

    const bool ok = runCompression(job, image, quality);
    jpeg_destroy_compress(&job.cinfo);

    Result<std::vector<std::uint8_t>> result = Unexpected(std::string("JPEG encoding failed: ") + job.message);
    if (ok)
        result = std::vector<std::uint8_t>(job.buffer, job.buffer + job.size);
    std::free(job.buffer);
    return result;
}

} // namespace korvex::screen_sources
