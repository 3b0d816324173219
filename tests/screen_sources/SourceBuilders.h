#pragma once

// Monitor and window records as a back end reports them, in one line each.

#include "screen_sources/CaptureBackend.h"

namespace korvex::screen_sources::test {

inline MonitorInfo monitor(std::uint32_t id, std::string name, std::uint32_t width, std::uint32_t height) {
    MonitorInfo m;
    m.id = id, m.name = std::move(name), m.width = width, m.height = height;
    return m;
}

inline WindowInfo window(std::uint32_t id, std::string title, std::uint32_t width, std::uint32_t height,
                         bool minimised = false) {
    WindowInfo w;
    w.id = id, w.title = std::move(title), w.width = width, w.height = height, w.minimised = minimised;
    return w;
}

} // namespace korvex::screen_sources::test
