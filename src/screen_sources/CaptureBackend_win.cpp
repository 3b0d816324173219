// The Windows back end: GdiCaptureBackend over user32, gdi32 and dwmapi.
#include "screen_sources/CaptureBackend.h"
#include "screen_sources/GdiCaptureBackend.h"

#include "common/SystemError_win.h"
#include "common/Utf8Text.h"
#include "common/WideText_win.h"

#include <windows.h>

#include <dwmapi.h>

namespace korvex::screen_sources {

namespace {

// Not in every SDK's headers: asks PrintWindow for what the window shows, DirectComposition and GPU content included.
constexpr UINT kRenderFullContent = 0x00000002;

/// Window and monitor handles are 32-bit values by the system's own rule (they are shared with 32-bit programs), so
/// the identifiers the service compares lose nothing; the way back sign-extends, as the system does.
std::uint32_t idOf(const void* handle) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(handle));
}
HWND windowOf(std::uint32_t id) {
    return reinterpret_cast<HWND>(static_cast<std::intptr_t>(static_cast<std::int32_t>(id)));
}

std::string lastError() {
    return windows::errorText(::GetLastError());
}

/// A device context and a 32-bit top-down bitmap it draws into; the bitmap outlives the context as the picture's
/// storage.
class Canvas {
public:
    static Result<Canvas> make(std::uint32_t width, std::uint32_t height) {
        Canvas canvas;
        canvas.m_dc = ::CreateCompatibleDC(nullptr);
        if (!canvas.m_dc)
            return Unexpected(lastError());
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = LONG(width);
        info.bmiHeader.biHeight = -LONG(height); // negative: rows top to bottom
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HBITMAP bitmap = ::CreateDIBSection(canvas.m_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!bitmap || !bits)
            return Unexpected(lastError());
        canvas.m_bitmap = std::shared_ptr<void>(bitmap, [](void* b) { ::DeleteObject(static_cast<HBITMAP>(b)); });
        canvas.m_previous = ::SelectObject(canvas.m_dc, bitmap);
        canvas.m_picture.width = width;
        canvas.m_picture.height = height;
        canvas.m_picture.stride = std::size_t(width) * 4;
        // GDI leaves the fourth byte of each pixel undefined: the picture is opaque.
        canvas.m_picture.layout = PixelLayout::Bgrx;
        canvas.m_picture.pixels = static_cast<const std::uint8_t*>(bits);
        return canvas;
    }
    Canvas(Canvas&& other) noexcept
        : m_dc(std::exchange(other.m_dc, nullptr)), m_previous(other.m_previous), m_bitmap(std::move(other.m_bitmap)),
          m_picture(std::move(other.m_picture)) {}
    Canvas& operator=(Canvas&&) = delete;
    ~Canvas() {
        if (m_dc) {
            if (m_previous)
                ::SelectObject(m_dc, m_previous);
            ::DeleteDC(m_dc);
        }
    }

    HDC dc() const { return m_dc; }

    /// The picture drawn so far; the canvas is done with the bitmap.
    Picture finish() {
        ::GdiFlush();
        Picture picture = m_picture;
        picture.storage = m_bitmap;
        return picture;
    }

private:
    Canvas() = default;

    HDC m_dc = nullptr;
    HGDIOBJ m_previous = nullptr;
    std::shared_ptr<void> m_bitmap;
    Picture m_picture;
};

BOOL CALLBACK addMonitor(HMONITOR handle, HDC, LPRECT, LPARAM list) {
    MONITORINFOEXW info{};
    info.cbSize = sizeof info;
    if (!::GetMonitorInfoW(handle, &info))
        return TRUE; // unplugged while the list was read
    MonitorInfo monitor;
    monitor.id = idOf(handle);
    monitor.name = utf8FromWide(info.szDevice);
    monitor.x = info.rcMonitor.left;
    monitor.y = info.rcMonitor.top;
    monitor.width = std::uint32_t(info.rcMonitor.right - info.rcMonitor.left);
    monitor.height = std::uint32_t(info.rcMonitor.bottom - info.rcMonitor.top);
    reinterpret_cast<std::vector<MonitorInfo>*>(list)->push_back(std::move(monitor));
    return TRUE;
}

struct WindowSearch {
    bool skipOwnWindows = true;
    DWORD ownProcess = 0;
    std::vector<WindowInfo> found;
};

/// Hidden by the window manager although "visible": a window on another virtual desktop, a suspended store app.
bool cloaked(HWND window) {
    DWORD value = 0;
    return SUCCEEDED(::DwmGetWindowAttribute(window, DWMWA_CLOAKED, &value, sizeof value)) && value != 0;
}

BOOL CALLBACK addWindow(HWND window, LPARAM context) {
    auto& search = *reinterpret_cast<WindowSearch*>(context);
    if (!::IsWindowVisible(window) || cloaked(window))
        return TRUE;
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    // Checked before the title is read: the title of one of our own windows is asked of our own thread, which may be
    // the very one waiting here.
    if (search.skipOwnWindows && process == search.ownProcess)
        return TRUE;
    const int length = ::GetWindowTextLengthW(window);
    if (length <= 0)
        return TRUE;
    std::wstring title(std::size_t(length) + 1, L'\0');
    title.resize(std::size_t(std::max(0, ::GetWindowTextW(window, title.data(), length + 1))));
    if (title.empty())
        return TRUE;
    RECT bounds{};
    if (!::GetWindowRect(window, &bounds))
        return TRUE; // gone meanwhile
    WindowInfo info;
    info.id = idOf(window);
    info.title = toValidUtf8(utf8FromWide(title));
    info.width = std::uint32_t(std::max(0L, bounds.right - bounds.left));
    info.height = std::uint32_t(std::max(0L, bounds.bottom - bounds.top));
    info.minimised = ::IsIconic(window) != FALSE;
    search.found.push_back(std::move(info));
    return TRUE;
}

} // namespace

std::unique_ptr<GdiCaptureBackend> GdiCaptureBackend::open(Options options) {
    return std::unique_ptr<GdiCaptureBackend>(new GdiCaptureBackend(options));
}

Result<std::vector<MonitorInfo>> GdiCaptureBackend::listMonitors() {
    std::vector<MonitorInfo> monitors;
    if (!::EnumDisplayMonitors(nullptr, nullptr, addMonitor, reinterpret_cast<LPARAM>(&monitors)))
        return Unexpected("Failed to list the monitors: " + lastError());
    return monitors;
}

Result<std::vector<WindowInfo>> GdiCaptureBackend::listWindows() {
    WindowSearch search;
    search.skipOwnWindows = m_options.skipOwnWindows;
    search.ownProcess = ::GetCurrentProcessId();
    // EnumWindows walks the top-level windows in their stacking order, the front-most first.
    if (!::EnumWindows(addWindow, reinterpret_cast<LPARAM>(&search)))
        return Unexpected("Failed to list the windows: " + lastError());
    return std::move(search.found);
}

Result<Picture> GdiCaptureBackend::capture(const CaptureSource& source) {
    if (const auto* monitor = std::get_if<MonitorInfo>(&source))
        return captureMonitor(*monitor);
    return captureWindow(std::get<WindowInfo>(source));
}

Result<Picture> GdiCaptureBackend::captureMonitor(const MonitorInfo& monitor) {
    if (monitor.width == 0 || monitor.height == 0 || monitor.width > 0x7fff || monitor.height > 0x7fff)
        return Unexpected(std::string("Failed to capture the monitor: invalid size"));
    auto canvas = Canvas::make(monitor.width, monitor.height);
    if (!canvas)
        return Unexpected("Failed to capture the monitor: " + canvas.error());
    HDC screen = ::GetDC(nullptr);
    if (!screen)
        return Unexpected("Failed to capture the monitor: " + lastError());
    // CAPTUREBLT takes layered windows (tooltips, translucent windows) too, as the user sees them.
    const BOOL copied = ::BitBlt(canvas->dc(), 0, 0, int(monitor.width), int(monitor.height), screen, monitor.x,
                                 monitor.y, SRCCOPY | CAPTUREBLT);
    const DWORD error = ::GetLastError();
    ::ReleaseDC(nullptr, screen);
    if (!copied)
        return Unexpected("Failed to capture the monitor: " + windows::errorText(error));
    return canvas->finish();
}

Result<Picture> GdiCaptureBackend::captureWindow(const WindowInfo& window) {
    const HWND handle = windowOf(window.id);
    RECT bounds{};
    // The current size, not the listed one: windows are resized while they are shared.
    if (!::IsWindow(handle) || !::GetWindowRect(handle, &bounds))
        return Unexpected(std::string("Failed to capture the window: it no longer exists"));
    const long width = bounds.right - bounds.left;
    const long height = bounds.bottom - bounds.top;
    if (width <= 0 || height <= 0)
        return Unexpected(std::string("Failed to capture the window: it has no picture"));
    if (width > 0x7fff || height > 0x7fff)
        return Unexpected(std::string("Failed to capture the window: invalid size"));
    auto canvas = Canvas::make(std::uint32_t(width), std::uint32_t(height));
    if (!canvas)
        return Unexpected("Failed to capture the window: " + canvas.error());
    if (!::PrintWindow(handle, canvas->dc(), kRenderFullContent)) {
        // A window that went away while it was drawn says so the same way as one gone before.
        if (!::IsWindow(handle))
            return Unexpected(std::string("Failed to capture the window: it no longer exists"));
        return Unexpected("Failed to capture the window: " + lastError());
    }
    return canvas->finish();
}

} // namespace korvex::screen_sources
