#pragma once

#include "screen_sources/CaptureBackend.h"

#include <memory>

namespace korvex::screen_sources {

/// Screen capture through the Windows desktop: monitors from EnumDisplayMonitors, the top-level windows a user would
/// pick (visible, titled, not cloaked by the window manager) in their stacking order, monitor pictures read from the
/// screen's device context and window pictures drawn by the window itself (PrintWindow with its full content, so
/// covered and off-screen parts come out as the window paints them).
class GdiCaptureBackend final : public CaptureBackend {
public:
    struct Options {
        /// Leaves this program's own windows out of the list: sharing the room window into itself only mirrors it.
        /// Tests turn it off to find the windows they made.
        bool skipOwnWindows = true;
    };

    static std::unique_ptr<GdiCaptureBackend> open(Options options);
    static std::unique_ptr<GdiCaptureBackend> open() { return open({}); }

    Result<std::vector<MonitorInfo>> listMonitors() override;
    Result<std::vector<WindowInfo>> listWindows() override;
    Result<Picture> capture(const CaptureSource& source) override;

private:
    explicit GdiCaptureBackend(Options options) : m_options(options) {}

    Result<Picture> captureMonitor(const MonitorInfo& monitor);
    Result<Picture> captureWindow(const WindowInfo& window);

    Options m_options;
};

} // namespace korvex::screen_sources
