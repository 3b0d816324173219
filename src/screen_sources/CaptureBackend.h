#pragma once

#include "common/Result.h"
#include "screen_sources/Picture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace korvex::screen_sources {

/// A monitor as the platform reports it; the position says where its picture lies on the desktop.
struct MonitorInfo {
    std::uint32_t id = 0;
    std::string name;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

/// A top-level window as the platform reports it.
struct WindowInfo {
    std::uint32_t id = 0;
    std::string title; ///< UTF-8, exactly as the window names itself (not trimmed)
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool minimised = false;
};

/// The monitor or window a capture session streams.
using CaptureSource = std::variant<MonitorInfo, WindowInfo>;

/// The platform's screen-capture facility: what the service needs and nothing more. One implementation per platform
/// (X11 over xcb on Linux, GDI on Windows); failures are display texts that reach the page unchanged.
///
/// One instance is used by one thread at a time, but it may be handed from one thread to another (a capture session
/// finds its source on the main thread and then moves the back end into its capture thread).
class CaptureBackend {
public:
    virtual ~CaptureBackend() = default;

    /// The monitors, in the platform's order.
    virtual Result<std::vector<MonitorInfo>> listMonitors() = 0;
    /// Every top-level window, minimised ones included, in the platform's order (front-most first).
    virtual Result<std::vector<WindowInfo>> listWindows() = 0;
    /// One picture of the source at its current size.
    virtual Result<Picture> capture(const CaptureSource& source) = 0;

    /// Says that the pictures to come are one each of a few sources (thumbnails), not a stream of one source. A
    /// back end whose fastest capture has a cost to set up for each picture size (X11 shared memory) takes these
    /// pictures the plain way instead, since a picture taken once never repays that cost.
    virtual void preferOneOffCaptures() {}
};

/// Connects to the platform's default display. Defined once per platform, in CaptureBackend_<platform>.cpp.
Result<std::unique_ptr<CaptureBackend>> openCaptureBackend();

} // namespace korvex::screen_sources
