#include "screen_sources/ScreenSourceService.h"

#include "screen_sources/Base64.h"
#include "screen_sources/CaptureControl.h"
#include "screen_sources/CaptureSession.h"
#include "screen_sources/PngEncoder.h"
#include "screen_sources/Utf8Text.h"

#include <algorithm>
#include <optional>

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
std::string pngBase64(const Picture& picture) {
    const auto png = encodePng(picture);
    return png ? encodeBase64(*png) : std::string();
}

/// Base64 PNG of the source; empty when the capture or the encoding fails, which the list shows as no picture.
std::string thumbnailOrEmpty(CaptureBackend& backend, const CaptureSource& source) {
    const auto picture = backend.capture(source);
    return picture ? pngBase64(*picture) : std::string();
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

    framework::Json list = framework::Json::array();
    for (const MonitorInfo& monitor : *monitors) {
        std::string thumbnail = thumbnailOrEmpty(**backend, monitor);
        list.push_back(
            sourceJson("screen", monitor.id, monitor.name, monitor.width, monitor.height, std::move(thumbnail)));
    }

    // Without a window list the monitors alone are still worth offering.
    const auto windows = (*backend)->listWindows();
    if (windows) {
        for (const WindowInfo& window : *windows) {
            if (!isListed(window))
                continue;
            std::string thumbnail = thumbnailOrEmpty(**backend, window);
            list.push_back(
                sourceJson("window", window.id, window.title, window.width, window.height, std::move(thumbnail)));
        }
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
    const auto picture = (*backend)->capture(*source);
    if (!picture)
        return CommandResult::failure(picture.error());
    return CommandResult::success(pngBase64(*picture));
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
