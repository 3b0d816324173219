#include "screen_sources/JpegEncoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <limits>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include <jerror.h>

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

/// Quality and 4:2:0 sampling, for the reference encoder and the frame encoder alike: their files must not differ.
void setFrameParameters(jpeg_compress_struct& cinfo, int quality) {
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    // 4:2:0: luma sampled 2x2 against each chroma sample. Set explicitly rather than relying on the defaults.
    cinfo.comp_info[0].h_samp_factor = 2;
    cinfo.comp_info[0].v_samp_factor = 2;
    cinfo.comp_info[1].h_samp_factor = 1;
    cinfo.comp_info[1].v_samp_factor = 1;
    cinfo.comp_info[2].h_samp_factor = 1;
    cinfo.comp_info[2].v_samp_factor = 1;
}

bool runCompression(JpegJob& job, const RgbImage& image, int quality) {
    if (setjmp(job.jump))
        return false;

    jpeg_create_compress(&job.cinfo);
    jpeg_mem_dest(&job.cinfo, &job.buffer, &job.size);

    job.cinfo.image_width = image.width;
    job.cinfo.image_height = image.height;
    job.cinfo.input_components = 3;
    job.cinfo.in_color_space = JCS_RGB;
    setFrameParameters(job.cinfo, quality);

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

// The encoder takes its sizes as 16-bit values.
constexpr auto kMaxSide = std::numeric_limits<std::uint16_t>::max();

} // namespace

Result<std::vector<std::uint8_t>> encodeJpeg(const RgbImage& image, int quality) {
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

// Everything libjpeg touches lives here, on the heap and for the encoder's lifetime: its callbacks find it through
// client_data, and the jump back from an error skips no destructor (the frames it unwinds hold only plain values).
struct FrameJpegEncoder::State {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    jpeg_destination_mgr destination{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX]{};
    bool created = false;
    int quality = 0;
    // The output, kept from frame to frame: malloc'd because it grows inside libjpeg's callbacks, where nothing may
    // throw.
    unsigned char* out = nullptr;
    std::size_t capacity = 0;
    std::size_t size = 0;
    PackedRowSampler sampler;
    std::vector<std::uint8_t> band; ///< sampled rows: one band of kBandRows
};

namespace {

/// Rows handed to libjpeg at a time: one row of 4:2:0 blocks (two rows of 8x8 luma blocks).
constexpr std::uint32_t kBandRows = 16;
/// About a frame of screen content at quality 45; the buffer doubles when a frame needs more, and then stays.
constexpr std::size_t kInitialOutput = 256 * 1024;

FrameJpegEncoder::State& stateOf(j_common_ptr cinfo) {
    return *static_cast<FrameJpegEncoder::State*>(cinfo->client_data);
}

[[noreturn]] void onFrameError(j_common_ptr cinfo) {
    FrameJpegEncoder::State& state = stateOf(cinfo);
    cinfo->err->format_message(cinfo, state.message);
    std::longjmp(state.jump, 1);
}

void growOutput(j_compress_ptr cinfo, std::size_t capacity) {
    FrameJpegEncoder::State& state = stateOf(reinterpret_cast<j_common_ptr>(cinfo));
    auto* grown = static_cast<unsigned char*>(std::realloc(state.out, capacity));
    if (!grown) {
        cinfo->err->msg_code = JERR_OUT_OF_MEMORY;
        cinfo->err->error_exit(reinterpret_cast<j_common_ptr>(cinfo));
    }
    state.out = grown;
    state.capacity = capacity;
}

void initDestination(j_compress_ptr cinfo) {
    FrameJpegEncoder::State& state = stateOf(reinterpret_cast<j_common_ptr>(cinfo));
    if (state.capacity == 0)
        growOutput(cinfo, kInitialOutput);
    state.size = 0;
    cinfo->dest->next_output_byte = state.out;
    cinfo->dest->free_in_buffer = state.capacity;
}

// Called when the buffer is full (libjpeg then counts all of it as written, whatever free_in_buffer says).
boolean emptyOutput(j_compress_ptr cinfo) {
    FrameJpegEncoder::State& state = stateOf(reinterpret_cast<j_common_ptr>(cinfo));
    const std::size_t written = state.capacity;
    growOutput(cinfo, state.capacity * 2);
    cinfo->dest->next_output_byte = state.out + written;
    cinfo->dest->free_in_buffer = state.capacity - written;
    return TRUE;
}

void termDestination(j_compress_ptr cinfo) {
    FrameJpegEncoder::State& state = stateOf(reinterpret_cast<j_common_ptr>(cinfo));
    state.size = state.capacity - cinfo->dest->free_in_buffer;
}

bool createCompressor(FrameJpegEncoder::State& state) {
    if (setjmp(state.jump))
        return false;
    jpeg_create_compress(&state.cinfo);
    return true;
}

bool compressFrame(FrameJpegEncoder::State& state, J_COLOR_SPACE colourSpace) {
    if (setjmp(state.jump))
        return false;

    jpeg_compress_struct& cinfo = state.cinfo;
    const PackedRowSampler& sampler = state.sampler;
    cinfo.image_width = sampler.size().width;
    cinfo.image_height = sampler.size().height;
    cinfo.input_components = 4;
    cinfo.in_color_space = colourSpace;
    setFrameParameters(cinfo, state.quality);
    jpeg_start_compress(&cinfo, TRUE);

    const std::size_t rowBytes = std::size_t(cinfo.image_width) * 4;
    JSAMPROW rows[kBandRows];
    while (cinfo.next_scanline < cinfo.image_height) {
        const std::uint32_t first = cinfo.next_scanline;
        const std::uint32_t count = std::min(kBandRows, cinfo.image_height - first);
        if (sampler.isIdentity()) {
            // libjpeg's row pointers are not const although it only reads them.
            for (std::uint32_t k = 0; k < count; ++k)
                rows[k] = const_cast<JSAMPROW>(sampler.sourceRow(first + k));
        } else {
            sampler.sample(first, count, state.band.data());
            for (std::uint32_t k = 0; k < count; ++k)
                rows[k] = state.band.data() + k * rowBytes;
            // The next band's rows arrive from memory while libjpeg works on this one.
            sampler.prefetch(first + count, kBandRows);
        }
        jpeg_write_scanlines(&cinfo, rows, count);
    }
    jpeg_finish_compress(&cinfo);
    return true;
}

} // namespace

FrameJpegEncoder::FrameJpegEncoder(int quality) : m_state(std::make_unique<State>()) {
    State& state = *m_state;
    state.quality = quality;
    state.cinfo.err = jpeg_std_error(&state.errors);
    state.errors.error_exit = onFrameError;
    state.errors.output_message = silence;
    state.cinfo.client_data = &state;
    state.destination.init_destination = initDestination;
    state.destination.empty_output_buffer = emptyOutput;
    state.destination.term_destination = termDestination;
    state.created = createCompressor(state);
    if (state.created)
        state.cinfo.dest = &state.destination;
}

FrameJpegEncoder::~FrameJpegEncoder() {
    if (m_state->created)
        jpeg_destroy_compress(&m_state->cinfo);
    std::free(m_state->out);
}

Result<std::span<const std::uint8_t>> FrameJpegEncoder::encode(const Picture& picture, const ScaledSize& size) {
    State& state = *m_state;
    if (!state.created)
        return Unexpected(std::string("JPEG encoding failed: ") + state.message);
    if (size.width == 0 || size.height == 0 || size.width > kMaxSide || size.height > kMaxSide)
        return Unexpected(std::string("JPEG encoding failed: unsupported image size"));
    if (!state.sampler.start(picture, size))
        return Unexpected(std::string("JPEG encoding failed: the picture does not match the frame size"));
    if (!state.sampler.isIdentity())
        state.band.resize(std::size_t(kBandRows) * size.width * 4);

    state.message[0] = '\0';
    const J_COLOR_SPACE colourSpace = picture.layout == PixelLayout::Bgrx ? JCS_EXT_BGRX : JCS_EXT_RGBX;
    if (!compressFrame(state, colourSpace)) {
        // Back to idle with the parameters kept, ready for the next frame.
        jpeg_abort_compress(&state.cinfo);
        return Unexpected(std::string("JPEG encoding failed: ") + state.message);
    }
    return std::span<const std::uint8_t>(state.out, state.size);
}

} // namespace korvex::screen_sources
