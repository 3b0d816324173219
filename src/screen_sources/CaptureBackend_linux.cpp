#include "screen_sources/CaptureBackend.h"
#include "screen_sources/XcbCaptureBackend.h"

namespace korvex::screen_sources {

// Linux desktops are reached through X11 (XWayland included); the display comes from $DISPLAY.
Result<std::unique_ptr<CaptureBackend>> openCaptureBackend() {
    auto backend = XcbCaptureBackend::open(nullptr);
    if (!backend)
        return Unexpected(std::move(backend).error());
    return std::unique_ptr<CaptureBackend>(std::move(*backend));
}

} // namespace korvex::screen_sources
