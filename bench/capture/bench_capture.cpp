// Screen-capture figures on private Xvfb servers, one run for both:
//
//  1. The frame path for a 1920x1080 monitor: CPU time of this process per frame (capture through MIT-SHM, scale to
//     960x540, JPEG quality 45 4:2:0, Base64) against bare libjpeg-turbo encoding the already-scaled RGB frame, for
//     the reference path (scaleToRgb, encodeJpeg) and the streaming one (FrameJpegEncoder), whose JPEG must be the
//     same file. CPU time (CLOCK_THREAD_CPUTIME_ID), not wall time: the X server's copying is not this process's
//     work. Also shown: the frame event's JSON text, as the page channel makes it today and written directly.
//  2. list_screen_sources with two 1920x1080 RandR monitors and ten windows painted like applications: wall time of
//     the command as the host calls it (median, and the first call of the process on its own).
//
// Ends with a table: metric, measured, goal, result. Run it with bench/screen_capture.sh, or directly:
//
//   cmake --build build --target korvex_bench_capture
//   build/bench/capture/korvex_bench_capture [--frames N] [--lists N]
//
// It starts its own Xvfb servers, so figures from different machines describe the same pictures.

#include "TestDesktop.h"
#include "common/Base64.h"
#include "screen_sources/CaptureSession.h"
#include "screen_sources/FrameScaler.h"
#include "screen_sources/JpegEncoder.h"
#include "screen_sources/ScreenSourceService.h"
#include "screen_sources/XcbCaptureBackend.h"
#include "support/XvfbProcess.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <random>
#include <string>
#include <vector>
#include <xcb/xcb.h>

#include <jpeglib.h>

using namespace korvex::screen_sources;
using korvex::encodeBase64;
using korvex::Result;
using korvex::Unexpected;
using korvex::test::XvfbProcess;

namespace {

double cpuNowMs(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double wallNowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

/// One measured stage: its CPU time on this thread and its wall time, per run.
struct Stage {
    std::string name;
    std::function<void()> run;
    std::vector<double> cpu = {};
    std::vector<double> wall = {};
};

/// Runs every stage once per round, `iterations` rounds, so that load from elsewhere on the machine spreads over all
/// of them alike instead of landing on whichever happened to run at the time. The order changes from round to round:
/// what ran just before a stage decides what is left in the caches for it, and no stage should always follow the
/// same one.
void measureInterleaved(std::vector<Stage>& stages, int iterations) {
    for (auto& stage : stages)
        stage.run(); // warm caches, buffers and lazily attached shared memory
    std::vector<Stage*> order;
    for (auto& stage : stages)
        order.push_back(&stage);
    std::mt19937 random(1);
    for (int i = 0; i < iterations; ++i) {
        std::shuffle(order.begin(), order.end(), random);
        for (Stage* next : order) {
            Stage& stage = *next;
            const double wall = wallNowMs();
            const double cpu = cpuNowMs(CLOCK_THREAD_CPUTIME_ID);
            stage.run();
            stage.cpu.push_back(cpuNowMs(CLOCK_THREAD_CPUTIME_ID) - cpu);
            stage.wall.push_back(wallNowMs() - wall);
        }
    }
}

const Stage& find(const std::vector<Stage>& stages, const std::string& name) {
    return *std::find_if(stages.begin(), stages.end(), [&](const Stage& s) { return s.name == name; });
}

/// Draws on any window of the display, as the applications there would: flat panels, lines of "text", buttons.
class Painter {
public:
    explicit Painter(const std::string& display) {
        m_c = xcb_connect(display.c_str(), nullptr);
        m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        m_gc = xcb_generate_id(m_c);
        xcb_create_gc(m_c, m_gc, m_screen->root, 0, nullptr);
    }
    ~Painter() { xcb_disconnect(m_c); }

    xcb_screen_t* screen() const { return m_screen; }

    /// A full-screen window that stays on top, for painting a whole monitor.
    xcb_window_t fullScreenWindow(std::uint16_t width, std::uint16_t height) {
        const xcb_window_t window = xcb_generate_id(m_c);
        const std::uint32_t values[] = {m_screen->black_pixel, 1};
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, window, m_screen->root, 0, 0, width, height, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, m_screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(m_c, window);
        sync();
        return window;
    }

    void paintInterface(xcb_drawable_t target, int width, int height, unsigned seed) {
        std::mt19937 random(seed);
        const auto dark = std::uint32_t(0x0e1626 + (seed % 5) * 0x030303);
        fill(target, dark, 0, 0, width, height);
        const int side = std::min(280, width / 4);
        fill(target, 0x16213a, 0, 0, side, height);        // side bar
        fill(target, 0x1d2b4a, side, 0, width - side, 56); // title bar
        const int panelW = std::max(0, std::min(1100, width - side - 40));
        const int panelH = std::max(0, height - 120);
        fill(target, 0xf4f6fb, side + 20, 80, panelW, panelH); // content panel
        for (int y = 100; y + 12 < 80 + panelH; y += 23) {     // lines of "text": dark runs on the light panel
            int x = side + 40;
            while (x < side + panelW) {
                const int word = 12 + int(random() % 60);
                fill(target, 0x2a2f3a, x, y, std::min(word, side + panelW - x), 12);
                x += word + 8;
            }
        }
        for (int i = 0; 80 + i * 52 + 36 < height; ++i) { // list rows with avatars in the side bar
            fill(target, 0x3b82f6 + (i % 16) * 0x0a0300, 16, 80 + i * 52, 36, 36);
            fill(target, 0x9aa4b8, 64, 90 + i * 52, std::max(0, std::min(150 + int(random() % 50), side - 70)), 10);
        }
        for (int i = 0; i < 6 && side + panelW + 240 < width; ++i) // buttons
            fill(target, 0x22c55e - i * 0x101000, side + panelW + 40, 100 + i * 60, 200, 40);
        sync();
    }

    void paintNoise(xcb_drawable_t target, int width, int height) {
        std::mt19937 random(11);
        constexpr int kRows = 16; // stays below the core protocol's request size
        std::vector<std::uint32_t> strip(std::size_t(width) * kRows);
        for (int y = 0; y < height; y += kRows) {
            for (auto& px : strip)
                px = random() & 0xffffff;
            xcb_put_image(m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, target, m_gc, std::uint16_t(width), kRows, 0, std::int16_t(y),
                          0, 24, std::uint32_t(strip.size() * 4), reinterpret_cast<const std::uint8_t*>(strip.data()));
        }
        sync();
    }

    void sync() { std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr)); }

private:
    void fill(xcb_drawable_t target, std::uint32_t colour, int x, int y, int w, int h) {
        if (w <= 0 || h <= 0)
            return;
        xcb_change_gc(m_c, m_gc, XCB_GC_FOREGROUND, &colour);
        const xcb_rectangle_t rect{std::int16_t(x), std::int16_t(y), std::uint16_t(w), std::uint16_t(h)};
        xcb_poly_fill_rectangle(m_c, target, m_gc, 1, &rect);
    }

    xcb_connection_t* m_c = nullptr;
    xcb_screen_t* m_screen = nullptr;
    xcb_gcontext_t m_gc = 0;
};

/// What a program that only wants a JPEG of an RGB buffer writes: libjpeg-turbo straight, with its own memory
/// destination, the same settings as the frame path (quality 45, 4:2:0).
std::size_t bareJpeg(const std::uint8_t* rgb, std::uint32_t width, std::uint32_t height) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 45, TRUE);
    cinfo.comp_info[0].h_samp_factor = 2;
    cinfo.comp_info[0].v_samp_factor = 2;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb + std::size_t(cinfo.next_scanline) * width * 3);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return size;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "korvex_bench_capture: %s\n", message.c_str());
    return 1;
}

struct Row {
    std::string metric;
    double measured;
    double goal; ///< 0: shown for information, no goal
    std::string unit;
};

Result<void> benchFramePath(int iterations, std::vector<Row>& table) {
    constexpr std::uint16_t kWidth = 1920, kHeight = 1080;
    auto xvfb = XvfbProcess::start(kWidth, kHeight);
    if (!xvfb)
        return Unexpected(xvfb.error());
    const std::string display = (*xvfb)->display();
    auto plain = XcbCaptureBackend::open(display.c_str(), {.useSharedMemory = false});
    auto shared = XcbCaptureBackend::open(display.c_str(), {.useSharedMemory = true});
    if (!plain || !shared)
        return Unexpected(plain ? shared.error() : plain.error());
    auto monitors = (*shared)->listMonitors();
    if (!monitors || monitors->empty())
        return Unexpected(std::string("no monitor"));
    const MonitorInfo monitor = monitors->front();

    Painter painter(display);
    const xcb_window_t canvas = painter.fullScreenWindow(kWidth, kHeight);

    std::printf("\n1. frame path: %ux%u monitor on %s, per frame, median of %d interleaved rounds (ms)\n",
                monitor.width, monitor.height, display.c_str(), iterations);
    std::printf("%-10s %-44s %9s %9s\n", "content", "stage", "CPU", "wall");

    for (const char* content : {"interface", "noise"}) {
        if (std::strcmp(content, "noise") == 0)
            painter.paintNoise(canvas, kWidth, kHeight);
        else
            painter.paintInterface(canvas, kWidth, kHeight, 7);

        auto picture = (*shared)->capture(monitor);
        if (!picture)
            return Unexpected(picture.error());
        const ScaledSize size = scaledSize(picture->width, picture->height, kMaxFrameSide);
        RgbImage scaled = scaleToRgb(*picture, size);
        std::vector<std::uint8_t> jpeg = encodeJpeg(scaled, kJpegQuality).value();
        std::string b64 = encodeBase64(jpeg);

        FrameJpegEncoder encoder(kJpegQuality);
        const auto fromPicture = encoder.encode(*picture, size);
        const bool identical =
            fromPicture && std::equal(fromPicture->begin(), fromPicture->end(), jpeg.begin(), jpeg.end());
        if (!identical)
            return Unexpected(std::string("the frame encoder's JPEG differs from the reference"));
        PackedRowSampler sampler;
        sampler.start(*picture, size);
        std::vector<std::uint8_t> band(std::size_t(16) * size.width * 4);
        std::string eventText;
        RgbImage rgb;

        // The three whole paths each take a new picture from the server, as a session does for every frame.
        std::vector<Stage> stages = {
            {"capture, GetImage", [&] { (void)(*plain)->capture(monitor); }},
            {"capture, MIT-SHM", [&] { (void)(*shared)->capture(monitor); }},
            {"bare libjpeg-turbo of the scaled RGB frame",
             [&] { (void)bareJpeg(scaled.pixels.data(), size.width, size.height); }},
            {"before: scale to RGB", [&] { scaleToRgb(*picture, size, rgb); }},
            {"before: encodeJpeg of the RGB frame", [&] { (void)encodeJpeg(scaled, kJpegQuality); }},
            {"after: sample 4-byte pixels, 16-row bands",
             [&] {
                 for (std::uint32_t y = 0; y < size.height; y += 16)
                     sampler.sample(y, std::min<std::uint32_t>(16, size.height - y), band.data());
             }},
            {"after: FrameJpegEncoder (scale + JPEG)", [&] { (void)encoder.encode(*picture, size); }},
            {"Base64 of the JPEG", [&] { (void)encodeBase64(jpeg); }},
            {"event JSON via Json::dump", [&] { (void)frameEvent(b64, size.width, size.height).dump(); }},
            {"event text written directly", [&] { writeFrameEventText(jpeg, size.width, size.height, eventText); }},
            {"FRAME BEFORE: capture+scale+JPEG+Base64",
             [&] {
                 auto p = (*shared)->capture(monitor);
                 const ScaledSize s = scaledSize(p->width, p->height, kMaxFrameSide);
                 scaleToRgb(*p, s, rgb);
                 p = Picture{};
                 (void)encodeBase64(encodeJpeg(rgb, kJpegQuality).value());
             }},
            {"FRAME AFTER: capture+scale+JPEG+Base64",
             [&] {
                 auto p = (*shared)->capture(monitor);
                 const ScaledSize s = scaledSize(p->width, p->height, kMaxFrameSide);
                 (void)encodeBase64(encoder.encode(*p, s).value());
             }},
            {"frame after + event via Json::dump",
             [&] {
                 auto p = (*shared)->capture(monitor);
                 const ScaledSize s = scaledSize(p->width, p->height, kMaxFrameSide);
                 (void)frameEvent(encodeBase64(encoder.encode(*p, s).value()), s.width, s.height).dump();
             }},
            {"frame after + event text written directly",
             [&] {
                 auto p = (*shared)->capture(monitor);
                 const ScaledSize s = scaledSize(p->width, p->height, kMaxFrameSide);
                 writeFrameEventText(encoder.encode(*p, s).value(), s.width, s.height, eventText);
             }},
        };
        measureInterleaved(stages, iterations);
        for (const Stage& stage : stages)
            std::printf("%-10s %-44s %9.3f %9.3f\n", content, stage.name.c_str(), median(stage.cpu),
                        median(stage.wall));
        std::printf("%-10s %-44s %9.1f\n", content, "JPEG size (KB)", jpeg.size() / 1024.0);
        std::printf("%-10s %-44s %9s\n", content, "JPEG after == JPEG before, byte for byte", "yes");

        const auto cpu = [&](const char* name) { return median(find(stages, name).cpu); };
        const double bare = cpu("bare libjpeg-turbo of the scaled RGB frame");
        const std::string of = std::string(" (") + content + ")";
        table.push_back(
            {"frame CPU / bare JPEG, before" + of, cpu("FRAME BEFORE: capture+scale+JPEG+Base64") / bare, 1.3, "x"});
        table.push_back(
            {"frame CPU / bare JPEG, after" + of, cpu("FRAME AFTER: capture+scale+JPEG+Base64") / bare, 1.3, "x"});
        table.push_back({"  and with the event as sent now (Json::dump)" + of,
                         cpu("frame after + event via Json::dump") / bare, 0, "x"});
        table.push_back({"  and with the event text written directly" + of,
                         cpu("frame after + event text written directly") / bare, 0, "x"});
    }
    return {};
}

Result<void> benchList(int runs, std::vector<Row>& table) {
    constexpr std::uint16_t kMonitorWidth = 1920, kHeight = 1080;
    auto xvfb = XvfbProcess::start(2 * kMonitorWidth, kHeight);
    if (!xvfb)
        return Unexpected(xvfb.error());
    const std::string display = (*xvfb)->display();
    // The desktop builder of the display tests connects to $DISPLAY.
    ::setenv("DISPLAY", display.c_str(), 1);

    test::TestDesktop desktop;
    desktop.addMonitor("KORVEX-LEFT", 0, 0, kMonitorWidth, kHeight, /*claimOutputs=*/true);
    desktop.addMonitor("KORVEX-RIGHT", kMonitorWidth, 0, kMonitorWidth, kHeight);

    Painter painter(display);
    // The desktop behind the windows.
    painter.paintInterface(painter.screen()->root, 2 * kMonitorWidth, kHeight, 3);
    struct Placed {
        const char* title;
        int x, y, width, height;
    };
    const Placed windows[] = {
        {"Mail", 40, 40, 1280, 800},       {"Editor", 700, 120, 1600, 900}, {"Terminal", 100, 500, 900, 560},
        {"Browser", 1920, 0, 1920, 1050},  {"Chat", 2100, 80, 1024, 768},   {"Music", 2600, 400, 800, 600},
        {"Files", 3000, 150, 760, 700},    {"Notes", 300, 300, 640, 480},   {"Calendar", 1400, 200, 1100, 800},
        {"Settings", 2400, 600, 720, 460},
    };
    for (const Placed& w : windows) {
        const auto id = desktop.create(test::NewWindow(w.title).at(w.x, w.y).size(w.width, w.height));
        painter.paintInterface(id, w.width, w.height, unsigned(w.x + w.y));
    }

    // The host's own commands, over a back end on this display (the host's opens $DISPLAY the same way).
    ScreenSourceService service([display]() -> Result<std::unique_ptr<CaptureBackend>> {
        auto backend = XcbCaptureBackend::open(display.c_str());
        if (!backend)
            return Unexpected(backend.error());
        return std::unique_ptr<CaptureBackend>(std::move(*backend));
    });

    const double firstStart = wallNowMs();
    auto first = service.listScreenSources();
    const double firstWall = wallNowMs() - firstStart;
    if (!first.ok)
        return Unexpected(first.error);
    std::size_t screens = 0, windowsListed = 0, thumbnailBytes = 0;
    for (const auto& source : first.value) {
        (source.at("kind") == "screen" ? screens : windowsListed) += 1;
        const std::string& thumbnail = source.at("thumbnail").get_ref<const std::string&>();
        if (thumbnail.empty())
            return Unexpected("no thumbnail for " + source.at("name").get<std::string>());
        thumbnailBytes += thumbnail.size();
    }
    if (screens != 2 || windowsListed != std::size(windows))
        return Unexpected("the desktop lists " + std::to_string(screens) + " monitors and " +
                          std::to_string(windowsListed) + " windows");

    std::vector<double> wall, cpu, dump;
    for (int i = 0; i < runs; ++i) {
        const double w = wallNowMs();
        const double c = cpuNowMs(CLOCK_PROCESS_CPUTIME_ID);
        auto result = service.listScreenSources();
        cpu.push_back(cpuNowMs(CLOCK_PROCESS_CPUTIME_ID) - c);
        wall.push_back(wallNowMs() - w);
        if (result.value != first.value)
            return Unexpected(std::string("two lists of the same desktop differ"));
        const double d = wallNowMs();
        (void)result.value.dump();
        dump.push_back(wallNowMs() - d);
    }

    std::printf("\n2. list_screen_sources on %s: %zu monitors, %zu windows (interface content), %.2f MB of Base64 "
                "thumbnails; median of %d runs (ms)\n",
                display.c_str(), screens, windowsListed, thumbnailBytes / 1e6, runs);
    std::printf("%-44s %9.1f\n", "wall time of the command", median(wall));
    std::printf("%-44s %9.1f\n", "  the first call in this process", firstWall);
    std::printf("%-44s %9.1f\n", "CPU time of the process (all threads)", median(cpu));
    std::printf("%-44s %9.1f\n", "then the bridge's JSON text of the result", median(dump));
    table.push_back({"list_screen_sources, 2 monitors + 10 windows", median(wall), 150.0, "ms"});
    return {};
}

} // namespace

int main(int argc, char** argv) {
    int frames = 200;
    int lists = 15;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--frames") == 0)
            frames = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--lists") == 0)
            lists = std::max(1, std::atoi(argv[i + 1]));
    }

    std::vector<Row> table;
    if (auto measured = benchFramePath(frames, table); !measured)
        return fail(measured.error());
    if (auto listed = benchList(lists, table); !listed)
        return fail(listed.error());

    std::printf("\n%-56s %10s %10s %8s\n", "metric", "measured", "goal", "result");
    for (const Row& row : table) {
        if (row.goal <= 0) {
            std::printf("%-56s %8.2f%-2s %10s %8s\n", row.metric.c_str(), row.measured, row.unit.c_str(), "-", "info");
            continue;
        }
        const bool pass = row.measured <= row.goal;
        std::printf("%-56s %8.2f%-2s %8.2f%-2s %8s\n", row.metric.c_str(), row.measured, row.unit.c_str(), row.goal,
                    row.unit.c_str(), pass ? "pass" : "FAIL");
    }
    return 0;
}
