#include "screen_sources/ScreenSourceService.h"

#include "common/Base64.h"
#include "common/Utf8Text.h"
#include "screen_sources/CaptureControl.h"
#include "screen_sources/CaptureSession.h"
#include "screen_sources/PngEncoder.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

namespace korvex::screen_sources {

namespace {

constexpr const char* kUnknownKind = "Unknown source kind";
constexpr const char* kMonitorNotFound = "Monitor not found";
constexpr const char* kWindowNotFound = "Window not found";

enum class SourceKind { Screen, Window };

std::optional<SourceKind> parseKind(const std::string& kind) {
    if (kind == "screen")
        return SourceKind::Screen;
    if (kind == "window")
        return SourceKind::Window;
    return std::nullopt;
}

framework::Json sourceJson(const char* kind, std::uint32_t id, const std::string& name, std::uint32_t width,
                           std::uint32_t height, std::string thumbnail) {
    return framework::Json{{"kind", kind},   {"id", std::uint64_t(id)}, {"name", name},
                           {"width", width}, {"height", height},        {"thumbnail", std::move(thumbnail)}};
}

/// Base64 PNG of a picture; empty when it cannot be encoded.
std::string pngBase64(PngEncoder& encoder, const Picture& picture) {
    const auto png = encoder.encode(picture);
    return png ? encodeBase64(*png) : std::string();
}

/// Base64 PNGs of the sources, in their order; empty where the capture or the encoding fails, which the list shows
/// as no picture.
///
/// Encoding is nearly all of a list's time, and each source's is independent of the others', so a few threads share
/// the sources: each takes the next one, captures it and encodes it. Captures stay one at a time (the back end
/// serves one thread at a time) and in the list's order; a thread holds one picture at most, so a list never keeps
/// more than a few full-size pictures in memory.
std::vector<std::string> thumbnails(CaptureBackend& backend, const std::vector<CaptureSource>& sources) {
    backend.preferOneOffCaptures();
    std::vector<std::string> out(sources.size());
    std::mutex backendInUse;
    std::size_t next = 0;
    const auto work = [&] {
        // Running out of memory ends this thread's share, leaving its source without a picture like any failed
        // encoding; the other threads take the sources that are left.
        try {
            PngEncoder encoder; // one per thread: it keeps its buffers from one source to the next
            for (;;) {
                std::size_t index = 0;
                std::optional<Result<Picture>> picture;
                {
                    std::lock_guard lock(backendInUse);
                    if (next == sources.size())
                        return;
                    index = next++;
                    picture.emplace(backend.capture(sources[index]));
                }
                if (*picture)
                    out[index] = pngBase64(encoder, **picture);
            }
        } catch (const std::bad_alloc&) {
        }
    };

    const std::size_t helpers =
        std::min<std::size_t>({kThumbnailThreads - 1, std::max(1u, std::thread::hardware_concurrency()) - 1,
                               sources.empty() ? 0 : sources.size() - 1});
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < helpers; ++i) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break; // fewer helpers: the calling thread does the rest
        }
    }
    work();
    for (std::thread& thread : threads)
        thread.join();
    return out;
}

/// The first monitor or window whose 32-bit identifier equals `id`; an `id` above 32 bits matches nothing.
Result<CaptureSource> findSource(CaptureBackend& backend, SourceKind kind, std::uint64_t id) {
    if (kind == SourceKind::Screen) {
        auto monitors = backend.listMonitors();
        if (!monitors)
            return Unexpected(std::move(monitors).error());
        const auto it = std::find_if(monitors->begin(), monitors->end(),
                                     [id](const MonitorInfo& m) { return std::uint64_t(m.id) == id; });
        if (it == monitors->end())
            return Unexpected(std::string(kMonitorNotFound));
        return CaptureSource(std::move(*it));
    }
    auto windows = backend.listWindows();
    if (!windows)
        return Unexpected(std::move(windows).error());
    const auto it =
        std::find_if(windows->begin(), windows->end(), [id](const WindowInfo& w) { return std::uint64_t(w.id) == id; });
    if (it == windows->end())
        return Unexpected(std::string(kWindowNotFound));
    return CaptureSource(std::move(*it));
}

} // namespace

ScreenSourceService::ScreenSourceService(BackendFactory open) : m_open(std::move(open)) {}

bool ScreenSourceService::isListed(const WindowInfo& window) {
    return !window.minimised && !isBlank(window.title) && window.width >= kMinListedWindowSide &&
           window.height >= kMinListedWindowSide;
}

CommandResult ScreenSourceService::listScreenSources() const {
    auto backend = m_open();
    if (!backend)
        return CommandResult::failure(backend.error());
    auto monitors = (*backend)->listMonitors();
    if (!monitors)
        return CommandResult::failure(monitors.error());

    // The monitors, then the windows a user could pick; without a window list the monitors alone are still worth
    // offering.
    std::vector<CaptureSource> sources(monitors->begin(), monitors->end());
    const auto windows = (*backend)->listWindows();
    if (windows) {
        for (const WindowInfo& window : *windows)
            if (isListed(window))
                sources.emplace_back(window);
    }

    std::vector<std::string> pictures = thumbnails(**backend, sources);
    framework::Json list = framework::Json::array();
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (const auto* monitor = std::get_if<MonitorInfo>(&sources[i]))
            list.push_back(sourceJson("screen", monitor->id, monitor->name, monitor->width, monitor->height,
                                      std::move(pictures[i])));
        else if (const auto* window = std::get_if<WindowInfo>(&sources[i]))
            list.push_back(
                sourceJson("window", window->id, window->title, window->width, window->height, std::move(pictures[i])));
    }
    return CommandResult::success(std::move(list));
}

CommandResult ScreenSourceService::captureSourceThumbnail(const std::string& kind, std::uint64_t id) const {
    const auto sourceKind = parseKind(kind);
    if (!sourceKind)
        return CommandResult::failure(kUnknownKind);
    auto backend = m_open();
    if (!backend)
        return CommandResult::failure(backend.error());
    const auto source = findSource(**backend, *sourceKind, id);
    if (!source)
        return CommandResult::failure(source.error());
    (*backend)->preferOneOffCaptures();
    const auto picture = (*backend)->capture(*source);
    if (!picture)
        return CommandResult::failure(picture.error());
    PngEncoder encoder;
    return CommandResult::success(pngBase64(encoder, *picture));
}

CommandResult ScreenSourceService::startScreenCapture(const std::string& kind, std::uint64_t id, std::uint32_t fps,
                                                      framework::Channel onEvent) const {
    // First of all, before any check: whatever happens next, the session that was running ends.
    const std::uint64_t session = CaptureControl::beginSession(kRestartPause);

    CaptureSession::Settings settings;
    settings.interval = frameInterval(fps);

    const auto sourceKind = parseKind(kind);
    if (!sourceKind)
        return CommandResult::failure(kUnknownKind);
    auto backend = m_open();
    if (!backend)
        return CommandResult::failure(backend.error());
    auto source = findSource(**backend, *sourceKind, id);
    if (!source)
        return CommandResult::failure(source.error());

    auto started =
        CaptureSession::start(session, std::move(*backend), std::move(*source), std::move(onEvent), settings);
    if (!started)
        return CommandResult::failure(started.error());
    return CommandResult::success(nullptr);
}

void ScreenSourceService::stopScreenCapture() {
    CaptureControl::stop();
}

} // namespace korvex::screen_sources
