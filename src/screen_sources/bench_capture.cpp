// Per-stage timings of the screen-capture frame path for a 1920x1080 monitor on a private Xvfb: capture (GetImage
// and MIT-SHM), scale to 960x540, JPEG at quality 45 4:2:0, Base64, the frame event's JSON, the whole frame, and
// the full-size PNG thumbnail. Two kinds of content: a flat user interface and noise (the worst case for both
// encoders). Prints the median of each stage in milliseconds.
//
//   korvex_bench_capture [--iterations N] [--display :N]
//
// Without --display it starts its own Xvfb, so figures from different machines describe the same picture.

#include "screen_sources/Base64.h"
#include "screen_sources/CaptureSession.h"
#include "screen_sources/FrameScaler.h"
#include "screen_sources/JpegEncoder.h"
#include "screen_sources/PngEncoder.h"
#include "screen_sources/XcbCaptureBackend.h"
#include "screen_sources/XvfbProcess.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>
#include <xcb/xcb.h>

using namespace korvex::screen_sources;

namespace {

constexpr std::uint16_t kWidth = 1920;
constexpr std::uint16_t kHeight = 1080;

double medianMs(int iterations, const std::function<void()>& stage) {
    stage(); // warm caches and lazily attached shared memory
    std::vector<double> times;
    times.reserve(iterations);
    for (int i = 0; i < iterations; ++i) {
        const auto start = std::chrono::steady_clock::now();
        stage();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

/// A full-screen window that stays on top; painted either as a user interface or as noise.
class Canvas {
public:
    explicit Canvas(const std::string& display) {
        m_c = xcb_connect(display.c_str(), nullptr);
        m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        m_window = xcb_generate_id(m_c);
        const std::uint32_t values[] = {m_screen->black_pixel, 1};
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_window, m_screen->root, 0, 0, kWidth, kHeight, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, m_screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(m_c, m_window);
        m_gc = xcb_generate_id(m_c);
        xcb_create_gc(m_c, m_gc, m_window, 0, nullptr);
        sync();
    }
    ~Canvas() { xcb_disconnect(m_c); }

    void paintInterface() {
        fill(0x0e1626, 0, 0, kWidth, kHeight);
        fill(0x16213a, 0, 0, 280, kHeight);       // side bar
        fill(0x1d2b4a, 280, 0, kWidth - 280, 56); // title bar
        fill(0xf4f6fb, 300, 80, 1100, 960);       // content panel
        std::mt19937 random(7);
        for (int line = 0; line < 40; ++line) { // lines of "text": short dark runs on the light panel
            int x = 320;
            const int y = 100 + line * 23;
            while (x < 1360) {
                const int word = 12 + int(random() % 60);
                fill(0x2a2f3a, x, y, std::min(word, 1380 - x), 12);
                x += word + 8;
            }
        }
        for (int i = 0; i < 18; ++i) { // list rows with avatars in the side bar
            fill(0x3b82f6 + i * 0x0a0300, 16, 80 + i * 52, 36, 36);
            fill(0x9aa4b8, 64, 90 + i * 52, 150 + int(random() % 50), 10);
        }
        for (int i = 0; i < 6; ++i) // buttons
            fill(0x22c55e - i * 0x101000, 1440, 100 + i * 60, 200, 40);
        sync();
    }

    void paintNoise() {
        std::mt19937 random(11);
        constexpr int kRows = 16; // stays below the core protocol's request size
        std::vector<std::uint32_t> strip(std::size_t(kWidth) * kRows);
        for (int y = 0; y < kHeight; y += kRows) {
            for (auto& px : strip)
                px = random() & 0xffffff;
            xcb_put_image(m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_window, m_gc, kWidth, kRows, 0, y, 0, 24,
                          std::uint32_t(strip.size() * 4), reinterpret_cast<const std::uint8_t*>(strip.data()));
        }
        sync();
    }

private:
    void fill(std::uint32_t colour, int x, int y, int w, int h) {
        xcb_change_gc(m_c, m_gc, XCB_GC_FOREGROUND, &colour);
        const xcb_rectangle_t rect{std::int16_t(x), std::int16_t(y), std::uint16_t(w), std::uint16_t(h)};
        xcb_poly_fill_rectangle(m_c, m_window, m_gc, 1, &rect);
    }
    void sync() { std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr)); }

    xcb_connection_t* m_c = nullptr;
    xcb_screen_t* m_screen = nullptr;
    xcb_window_t m_window = 0;
    xcb_gcontext_t m_gc = 0;
};

int fail(const std::string& message) {
    std::fprintf(stderr, "korvex_bench_capture: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    int iterations = 100;
    std::string display;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--iterations") == 0)
            iterations = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--display") == 0)
            display = argv[i + 1];
    }

    std::unique_ptr<XvfbProcess> xvfb;
    if (display.empty()) {
        auto started = XvfbProcess::start(kWidth, kHeight);
        if (!started)
            return fail(started.error());
        xvfb = std::move(*started);
        display = xvfb->display();
    }

    auto plain = XcbCaptureBackend::open(display.c_str(), {.useSharedMemory = false});
    auto shared = XcbCaptureBackend::open(display.c_str(), {.useSharedMemory = true});
    if (!plain || !shared)
        return fail(plain ? shared.error() : plain.error());
    auto monitors = (*shared)->listMonitors();
    if (!monitors || monitors->empty())
        return fail("no monitor");
    const MonitorInfo monitor = monitors->front();

    Canvas canvas(display);
    std::printf("frame path, %ux%u monitor \"%s\" on %s, median of %d runs (ms)\n", monitor.width, monitor.height,
                monitor.name.c_str(), display.c_str(), iterations);
    std::printf("%-10s %9s %9s %7s %7s %7s %7s %11s %9s %10s\n", "content", "GetImage", "MIT-SHM", "scale", "JPEG",
                "Base64", "JSON", "frame(SHM)", "JPEG KB", "PNG thumb");

    for (const char* content : {"interface", "noise"}) {
        if (std::strcmp(content, "noise") == 0)
            canvas.paintNoise();
        else
            canvas.paintInterface();

        const double getImage = medianMs(iterations, [&] { (void)(*plain)->capture(monitor); });
        const double shm = medianMs(iterations, [&] { (void)(*shared)->capture(monitor); });
        if (!(*shared)->lastCaptureUsedSharedMemory())
            std::printf("(MIT-SHM unavailable: the second column is GetImage too)\n");

        auto picture = (*shared)->capture(monitor);
        if (!picture)
            return fail(picture.error());
        const ScaledSize size = scaledSize(picture->width, picture->height, kMaxFrameSide);
        RgbImage rgb;
        const double scale = medianMs(iterations, [&] { scaleToRgb(*picture, size, rgb); });
        std::vector<std::uint8_t> jpeg;
        const double encode = medianMs(iterations, [&] { jpeg = encodeJpeg(rgb, kJpegQuality).value(); });
        std::string b64;
        const double base64 = medianMs(iterations, [&] { b64 = encodeBase64(jpeg); });
        std::string json;
        const double dump = medianMs(iterations, [&] { json = frameEvent(b64, size.width, size.height).dump(); });
        // As the encoder thread does it: one RGB buffer for the whole stream.
        RgbImage reused;
        const double whole = medianMs(iterations, [&] {
            auto p = (*shared)->capture(monitor);
            const ScaledSize s = scaledSize(p->width, p->height, kMaxFrameSide);
            scaleToRgb(*p, s, reused);
            p = Picture{};
            (void)encodeBase64(encodeJpeg(reused, kJpegQuality).value());
        });
        const double png =
            medianMs(std::max(1, iterations / 10), [&] { (void)encodeBase64(encodePng(*picture).value()); });

        std::printf("%-10s %9.2f %9.2f %7.2f %7.2f %7.2f %7.2f %11.2f %9.1f %10.1f\n", content, getImage, shm, scale,
                    encode, base64, dump, whole, jpeg.size() / 1024.0, png);
    }
    return 0;
}
