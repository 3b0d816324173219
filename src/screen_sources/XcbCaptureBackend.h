#pragma once

#include "screen_sources/CaptureBackend.h"

#include <memory>
#include <xcb/xcb.h>

namespace korvex::screen_sources {

class XcbShmBuffers;

/// Screen capture over X11 with xcb: monitors from RandR 1.5 (the whole screen without it), windows from the window
/// manager's client list (the window tree without one), pictures with MIT-SHM when the server can share memory with
/// this process and from GetImage replies otherwise.
class XcbCaptureBackend final : public CaptureBackend {
public:
    struct Options {
        bool useSharedMemory = true; ///< false forces plain GetImage (tests and benchmarks compare the two)
    };

    /// Connects to `display` ("" or nullptr: $DISPLAY).
    static Result<std::unique_ptr<XcbCaptureBackend>> open(const char* display, Options options);
    static Result<std::unique_ptr<XcbCaptureBackend>> open(const char* display = nullptr) { return open(display, {}); }
    ~XcbCaptureBackend() override;

    Result<std::vector<MonitorInfo>> listMonitors() override;
    Result<std::vector<WindowInfo>> listWindows() override;
    Result<Picture> capture(const CaptureSource& source) override;
    /// From now on, GetImage only: a shared-memory segment is fresh memory to the X server and to this process, and
    /// the first touch of each of its pages costs more than copying that page through the socket (on a virtual
    /// machine, where faults are dear, tens of milliseconds for one monitor). Only a stream reuses a segment often
    /// enough to gain.
    void preferOneOffCaptures() override { m_oneOff = true; }

    /// Whether the last picture came through shared memory.
    bool lastCaptureUsedSharedMemory() const { return m_lastUsedShm; }

private:
    struct Atoms {
        xcb_atom_t netClientListStacking = XCB_NONE;
        xcb_atom_t netClientList = XCB_NONE;
        xcb_atom_t netWmName = XCB_NONE;
        xcb_atom_t utf8String = XCB_NONE;
        xcb_atom_t wmState = XCB_NONE;
        xcb_atom_t netWmState = XCB_NONE;
        xcb_atom_t netWmStateHidden = XCB_NONE;
    };

    XcbCaptureBackend(std::shared_ptr<xcb_connection_t> connection, int screenNumber, Options options);

    std::vector<xcb_window_t> clientWindows();
    std::vector<xcb_window_t> windowListProperty(xcb_atom_t property);
    Result<PixelLayout> layoutFor(std::uint8_t depth, xcb_visualid_t visual) const;
    Result<Picture> captureMonitor(const MonitorInfo& monitor);
    Result<Picture> captureWindow(const WindowInfo& window);
    /// A picture of `width` by `height` at (`x`, `y`) of `drawable`; on failure the X error code with its text.
    Result<Picture, std::pair<std::uint8_t, std::string>> grab(xcb_drawable_t drawable, std::int16_t x, std::int16_t y,
                                                               std::uint16_t width, std::uint16_t height,
                                                               PixelLayout layout);
    Result<Picture> grabVisiblePart(xcb_window_t window, std::uint16_t width, std::uint16_t height, PixelLayout layout);

    std::shared_ptr<xcb_connection_t> m_connection;
    xcb_connection_t* m_c = nullptr;
    xcb_screen_t* m_screen = nullptr;
    int m_screenNumber = 0;
    Atoms m_atoms;
    bool m_hasRandrMonitors = false;
    bool m_wantShm = true;
    bool m_lastUsedShm = false;
    bool m_oneOff = false;
    std::shared_ptr<XcbShmBuffers> m_shm;
};

} // namespace korvex::screen_sources
