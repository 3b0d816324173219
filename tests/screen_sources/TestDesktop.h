#pragma once

// Windows and monitors on the test's X server, made with plain xcb the way applications and window managers make
// them: titles in _NET_WM_NAME or only in WM_NAME, minimised through WM_STATE or _NET_WM_STATE_HIDDEN, pop-ups that
// bypass the window manager, and RandR monitors. Everything this connection made goes when it closes.

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/uio.h>
#include <vector>
#include <xcb/randr.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

namespace korvex::screen_sources::test {

/// A window to create, described fluently: NewWindow("Editor").at(40, 40).size(320, 200).colour(0xcc3311).
struct NewWindow {
    std::string netWmName;             ///< UTF-8 title; empty: none set
    std::optional<std::string> wmName; ///< Latin-1 title in WM_NAME
    std::int16_t x = 10, y = 10;
    std::uint16_t width = 200, height = 150;
    std::uint32_t background = 0x808080; ///< the colour the server paints
    bool mapped = true;
    bool isIconic = false;         ///< WM_STATE IconicState, as a window manager marks a minimised client
    bool isHidden = false;         ///< _NET_WM_STATE_HIDDEN
    bool overrideRedirect = false; ///< a menu or tooltip

    explicit NewWindow(std::string title = {}) : netWmName(std::move(title)) {}
    NewWindow& latin1Name(std::string name) { return wmName = std::move(name), *this; }
    NewWindow& at(int left, int top) { return x = std::int16_t(left), y = std::int16_t(top), *this; }
    NewWindow& size(int w, int h) { return width = std::uint16_t(w), height = std::uint16_t(h), *this; }
    NewWindow& colour(std::uint32_t rgb) { return background = rgb, *this; }
    NewWindow& unmapped() { return mapped = false, *this; }
    NewWindow& iconic() { return isIconic = true, *this; }
    NewWindow& hidden() { return isHidden = true, *this; }
    NewWindow& popup() { return overrideRedirect = true, *this; }
};

class TestDesktop {
public:
    TestDesktop() {
        m_c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_c))
            throw std::runtime_error("cannot connect to the test display");
        m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        m_utf8 = atom("UTF8_STRING");
        m_netWmName = atom("_NET_WM_NAME");
        m_wmState = atom("WM_STATE");
        m_netWmState = atom("_NET_WM_STATE");
        m_hidden = atom("_NET_WM_STATE_HIDDEN");
        // RandR answers monitor requests only to clients that said they speak version 1.5 or later.
        std::free(xcb_randr_query_version_reply(m_c, xcb_randr_query_version(m_c, 1, 6), nullptr));
    }
    ~TestDesktop() {
        for (const xcb_atom_t monitor : m_monitors)
            xcb_randr_delete_monitor(m_c, m_screen->root, monitor);
        sync();
        xcb_disconnect(m_c);
    }
    TestDesktop(const TestDesktop&) = delete;
    TestDesktop& operator=(const TestDesktop&) = delete;

    std::uint16_t screenWidth() const { return m_screen->width_in_pixels; }
    std::uint16_t screenHeight() const { return m_screen->height_in_pixels; }

    xcb_window_t create(const NewWindow& window) {
        const xcb_window_t w = xcb_generate_id(m_c);
        const std::uint32_t values[] = {window.background, window.overrideRedirect ? 1u : 0u};
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, w, m_screen->root, window.x, window.y, window.width, window.height,
                          0, XCB_WINDOW_CLASS_INPUT_OUTPUT, m_screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        if (!window.netWmName.empty())
            setProperty(w, m_netWmName, m_utf8, 8, window.netWmName.size(), window.netWmName.data());
        if (window.wmName)
            setProperty(w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, window.wmName->size(), window.wmName->data());
        if (window.isIconic) {
            const std::uint32_t state[] = {3, XCB_NONE};
            setProperty(w, m_wmState, m_wmState, 32, 2, state);
        }
        if (window.isHidden) {
            const xcb_atom_t states[] = {m_hidden};
            setProperty(w, m_netWmState, XCB_ATOM_ATOM, 32, 1, states);
        }
        if (window.mapped)
            xcb_map_window(m_c, w);
        sync();
        return w;
    }

    xcb_window_t createInputOnly(const std::string& title) {
        const xcb_window_t w = xcb_generate_id(m_c);
        xcb_create_window(m_c, 0, w, m_screen->root, 0, 0, 300, 300, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        setProperty(w, m_netWmName, m_utf8, 8, title.size(), title.data());
        xcb_map_window(m_c, w);
        sync();
        return w;
    }

    void destroy(xcb_window_t w) {
        xcb_destroy_window(m_c, w);
        sync();
    }

    void resize(xcb_window_t w, std::uint16_t width, std::uint16_t height) {
        const std::uint32_t values[] = {width, height};
        xcb_configure_window(m_c, w, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
        sync();
    }

    /// A RandR monitor over part of the screen, removed again when this object goes. With `claimOutputs` it also
    /// names the server's outputs as its own: the server then drops the monitor it made for them, and the screen
    /// shows only the monitors added here (a monitor list exactly like a desktop with that many screens).
    xcb_atom_t addMonitor(const std::string& name, std::int16_t x, std::int16_t y, std::uint16_t width,
                          std::uint16_t height, bool claimOutputs = false) {
        std::vector<xcb_randr_output_t> outputs;
        if (claimOutputs) {
            auto* resources = xcb_randr_get_screen_resources_current_reply(
                m_c, xcb_randr_get_screen_resources_current(m_c, m_screen->root), nullptr);
            if (resources) {
                const auto* first = xcb_randr_get_screen_resources_current_outputs(resources);
                outputs.assign(first, first + xcb_randr_get_screen_resources_current_outputs_length(resources));
                std::free(resources);
            }
        }
        xcb_randr_monitor_info_t info{};
        info.name = atom(name);
        info.primary = 0;
        info.automatic = 0;
        info.nOutput = std::uint16_t(outputs.size());
        info.x = x;
        info.y = y;
        info.width = width;
        info.height = height;
        info.width_in_millimeters = width / 4;
        info.height_in_millimeters = height / 4;
        // Sent by hand: the SetMonitor wrapper of libxcb-randr 1.15 gets the request length wrong and the library then
        // closes the connection ("request length exceeded").
        struct SetMonitorRequest {
            std::uint8_t major = 0, minor = 0; ///< filled in by xcb
            std::uint16_t length = 0;          ///< filled in by xcb
            xcb_window_t window = 0;
            xcb_randr_monitor_info_t monitor{};
        } request;
        static_assert(sizeof(SetMonitorRequest) == 32);
        request.window = m_screen->root;
        request.monitor = info;
        iovec parts[4];
        parts[2].iov_base = &request;
        parts[2].iov_len = sizeof request;
        parts[3].iov_base = outputs.data();
        parts[3].iov_len = outputs.size() * sizeof(xcb_randr_output_t);
        xcb_protocol_request_t protocol{2, &xcb_randr_id, XCB_RANDR_SET_MONITOR, 1};
        const xcb_void_cookie_t cookie{xcb_send_request(m_c, XCB_REQUEST_CHECKED, parts + 2, &protocol)};
        xcb_generic_error_t* error = xcb_request_check(m_c, cookie);
        if (error) {
            const int code = error->error_code;
            std::free(error);
            throw std::runtime_error("the test server refused a RandR monitor: error " + std::to_string(code));
        }
        m_monitors.push_back(info.name);
        return info.name;
    }

    /// A round trip: everything sent so far has been processed (and windows painted) when it returns.
    void sync() { std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr)); }

private:
    xcb_atom_t atom(const std::string& name) {
        auto* reply =
            xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, std::uint16_t(name.size()), name.data()), nullptr);
        const xcb_atom_t a = reply ? reply->atom : XCB_NONE;
        std::free(reply);
        return a;
    }
    void setProperty(xcb_window_t w, xcb_atom_t property, xcb_atom_t type, std::uint8_t format, std::size_t count,
                     const void* data) {
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, w, property, type, format, std::uint32_t(count), data);
    }

    xcb_connection_t* m_c = nullptr;
    xcb_screen_t* m_screen = nullptr;
    xcb_atom_t m_utf8 = 0, m_netWmName = 0, m_wmState = 0, m_netWmState = 0, m_hidden = 0;
    std::vector<xcb_atom_t> m_monitors;
};

} // namespace korvex::screen_sources::test
