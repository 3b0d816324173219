/*
 * Lists monitors and windows and grabs their pixels as 32-bit pictures, by talking to an X server
 * over xcb. The open call connects, and the constructor then finds the screen, the atoms and the
 * RandR version that the later calls depend on. A capture goes through captureMonitor or
 * captureWindow, which have layoutFor check that the pixel format can be read, and then through
 * grab, which prefers a shared-memory buffer and falls back to plain GetImage. The methods share
 * one connection, and where many answers are needed they send the requests first and collect the
 * replies afterwards in the same order.
 */
#include "screen_sources/XcbCaptureBackend.h"

#include "common/Utf8Text.h"
#include "screen_sources/XcbShmBuffers.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <xcb/randr.h>

namespace korvex::screen_sources {

namespace {

// The one X error that captureWindow can recover from: grab passes the code back unchanged so that
// the caller can tell it from final failures.
constexpr std::uint8_t kBadMatch = XCB_MATCH;
/// Longest title read, in 32-bit units of the property.
constexpr std::uint32_t kTitleUnits = 1024;

/// Frees an xcb reply or error when it goes out of scope.
template <typename T> using XcbPtr = std::unique_ptr<T, decltype(&std::free)>;

// Only for blocks that xcb hands over to the caller, such as replies and errors. Data that belongs
// to the connection, such as the setup or the extension data, must not go through here. A null
// pointer is fine and gives an empty owner, so callers test the result instead of the raw pointer.
template <typename T> XcbPtr<T> own(T* p) {
    return XcbPtr<T>(p, &std::free);
}

// The table covers the core protocol codes 0 to 17, each at its own index, so the order of the
// names matters: 8 gives "BadMatch". Extension errors lie above the table and come out as a
// number, for example "error 130".
std::string errorName(std::uint8_t code) {
    static constexpr std::array<const char*, 18> kNames = {
        "Success",   "BadRequest", "BadValue",    "BadWindow",   "BadPixmap", "BadAtom",
        "BadCursor", "BadFont",    "BadMatch",    "BadDrawable", "BadAccess", "BadAlloc",
        "BadColor",  "BadGC",      "BadIDChoice", "BadName",     "BadLength", "BadImplementation"};
    if (code < kNames.size())
        return kNames[code];
    return "error " + std::to_string(code);
}

std::string connectionLost() {
    return "The connection to the X server was lost";
}

// Gives an empty string for a missing reply and for a property that is absent, since the server
// answers those with format 0. The length is passed explicitly because property data carries no
// terminating zero.
std::string propertyText(const xcb_get_property_reply_t* reply) {
    if (!reply || reply->format != 8)
        return {};
    const auto* data = static_cast<const char*>(xcb_get_property_value(reply));
    return std::string(data, static_cast<std::size_t>(xcb_get_property_value_length(reply)));
}

// For error messages only. It follows the same rule as the connect call: a null or empty argument
// means the DISPLAY variable, and an unset variable gives an empty name.
std::string displayName(const char* display) {
    if (display && *display)
        return display;
    const char* fromEnvironment = std::getenv("DISPLAY");
    return fromEnvironment ? fromEnvironment : "";
}

} // namespace

Result<std::unique_ptr<XcbCaptureBackend>> XcbCaptureBackend::open(const char* display, Options options) {
    int screenNumber = 0;
    // When the display string names no screen, xcb fills in the default one, so screenNumber is
    // valid for the constructor only after this call.
    xcb_connection_t* raw = xcb_connect(display && *display ? display : nullptr, &screenNumber);
    // xcb_connect always hands back an object that must be disconnected, even one in an error state.
    std::shared_ptr<xcb_connection_t> connection(raw, &xcb_disconnect);
    // This check has to come before the constructor runs, because xcb_get_setup returns null on a
    // connection in an error state and the constructor walks that setup.
    if (xcb_connection_has_error(raw))
        return Unexpected("Cannot open the X display \"" + displayName(display) + "\"");

    auto backend =
        std::unique_ptr<XcbCaptureBackend>(new XcbCaptureBackend(std::move(connection), screenNumber, options));
    // The constructor cannot report failure itself, so a screen number beyond the server's last
    // screen shows up here as an unset m_screen. Everything that lists or captures dereferences
    // m_screen without checking it again.
    if (!backend->m_screen)
        return Unexpected("The X display \"" + displayName(display) + "\" has no screen " +
                          std::to_string(screenNumber));
    return backend;
}

// m_c is a plain pointer to the connection that m_connection keeps open. Apart from looking for
// the screen, the constructor uses only the connection, so it runs to its end even when the screen
// is not found.
XcbCaptureBackend::XcbCaptureBackend(std::shared_ptr<xcb_connection_t> connection, int screenNumber, Options options)
    : m_connection(std::move(connection)), m_c(m_connection.get()), m_screenNumber(screenNumber),
      m_wantShm(options.useSharedMemory) {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_c));
    // Screens have no number of their own in the setup data; their position in this list is the
    // number. If no position matches, m_screen stays unset and open rejects the back end.
    for (int i = 0; it.rem; ++i, xcb_screen_next(&it)) {
        if (i == screenNumber) {
            m_screen = it.data;
            break;
        }
    }

    // Only atoms that already exist matter: a property whose name no one has interned is on no window. All requests
    // go out before the first reply is awaited, so this costs one round trip.
    struct Wanted {
        // Each entry ties an atom name to the member that receives it, so a new atom needs only a
        // line in the table and a matching array size.
        xcb_atom_t* slot;
        std::string_view name;
    };
    const std::array<Wanted, 7> wanted = {{
        {&m_atoms.netClientListStacking, "_NET_CLIENT_LIST_STACKING"},
        {&m_atoms.netClientList, "_NET_CLIENT_LIST"},
        {&m_atoms.netWmName, "_NET_WM_NAME"},
        {&m_atoms.utf8String, "UTF8_STRING"},
        {&m_atoms.wmState, "WM_STATE"},
        {&m_atoms.netWmState, "_NET_WM_STATE"},
        {&m_atoms.netWmStateHidden, "_NET_WM_STATE_HIDDEN"},
    }};
    // The cookies run parallel to the wanted table: cookie i belongs to name i, and the loop that
    // reads the replies relies on this.
    std::array<xcb_intern_atom_cookie_t, wanted.size()> cookies{};
    for (std::size_t i = 0; i < wanted.size(); ++i)
        cookies[i] = xcb_intern_atom(m_c, 1, static_cast<std::uint16_t>(wanted[i].name.size()), wanted[i].name.data());

    // This block belongs to the connection's extension cache and must not be freed, unlike the
    // replies wrapped with own.
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(m_c, &xcb_randr_id);
    xcb_randr_query_version_cookie_t randrVersion{};
    if (randr && randr->present)
        randrVersion = xcb_randr_query_version(m_c, 1, 5);

    // The requests ask only for existing atoms, so an unknown name is answered with XCB_NONE, and
    // a failed request is stored the same way. Later code tests for XCB_NONE before using an atom.
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        auto reply = own(xcb_intern_atom_reply(m_c, cookies[i], nullptr));
        *wanted[i].slot = reply ? reply->atom : XCB_NONE;
    }
    if (randr && randr->present) {
        auto version = own(xcb_randr_query_version_reply(m_c, randrVersion, nullptr));
        // The server answers with the version it will speak, which may be lower than the 1.5 asked
        // for. Versions 1.5, 1.6 and 2.0 pass; 1.4 does not, and listMonitors then reports the
        // whole screen.
        m_hasRandrMonitors =
            version && (version->major_version > 1 || (version->major_version == 1 && version->minor_version >= 5));
    }
}

XcbCaptureBackend::~XcbCaptureBackend() = default;

// A successful result holds at least one monitor, because an empty RandR list falls through to the
// whole-screen entry. A failed RandR request is reported as an error instead of taking that
// fallback.
Result<std::vector<MonitorInfo>> XcbCaptureBackend::listMonitors() {
    std::vector<MonitorInfo> monitors;
    if (m_hasRandrMonitors) {
        xcb_generic_error_t* rawError = nullptr;
        // The last argument asks for active monitors only.
        auto reply = own(xcb_randr_get_monitors_reply(m_c, xcb_randr_get_monitors(m_c, m_screen->root, 1), &rawError));
        auto error = own(rawError);
        if (!reply) {
            if (xcb_connection_has_error(m_c))
                return Unexpected(connectionLost());
            return Unexpected("Failed to list the monitors: " + errorName(error ? error->error_code : 0));
        }
        std::vector<xcb_get_atom_name_cookie_t> names;
        for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem;
             xcb_randr_monitor_info_next(&it)) {
            const xcb_randr_monitor_info_t* info = it.data;
            // A monitor's name atom is its identity in RandR (monitors are created and deleted by name), it is the
            // same on every connection, and it survives the outputs being re-plugged.
            MonitorInfo monitor;
            monitor.id = info->name;
            monitor.x = info->x;
            monitor.y = info->y;
            monitor.width = info->width;
            monitor.height = info->height;
            monitors.push_back(std::move(monitor));
            // The name request goes out while the list is being walked, and its reply is read in
            // the next loop. Pushing to both vectors here keeps index i the same monitor in each.
            names.push_back(xcb_get_atom_name(m_c, info->name));
        }
        for (std::size_t i = 0; i < monitors.size(); ++i) {
            // A name that cannot be fetched is not an error: the monitor stays in the list and can
            // still be captured, since captures use its position and size.
            auto name = own(xcb_get_atom_name_reply(m_c, names[i], nullptr));
            if (name)
                monitors[i].name = toValidUtf8(
                    std::string_view(xcb_get_atom_name_name(name.get()), xcb_get_atom_name_name_length(name.get())));
        }
    }
    if (monitors.empty()) {
        // Without RandR 1.5 (or with no active monitor) the whole screen is the one monitor, named by its root.
        MonitorInfo whole;
        // The root window's identifier takes the place of the name atom, so a caller can find this
        // entry again by its id in a later call.
        whole.id = m_screen->root;
        whole.name = "Screen " + std::to_string(m_screenNumber);
        whole.width = m_screen->width_in_pixels;
        whole.height = m_screen->height_in_pixels;
        monitors.push_back(std::move(whole));
    }
    return monitors;
}

std::vector<xcb_window_t> XcbCaptureBackend::windowListProperty(xcb_atom_t property) {
    // Only called for properties that exist on the root (the caller checked), so an empty result means no clients.
    auto reply = own(xcb_get_property_reply(
        m_c, xcb_get_property(m_c, 0, m_screen->root, property, XCB_ATOM_WINDOW, 0, 1u << 16), nullptr));
    std::vector<xcb_window_t> windows;
    // The server delivers format 32 data as packed 4-byte values and xcb reports the length in
    // bytes, hence the division: 40 bytes are 10 windows. The request is capped at 65,536 units,
    // one per window.
    if (reply && reply->format == 32) {
        const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
        windows.assign(ids, ids + xcb_get_property_value_length(reply.get()) / 4);
    }
    return windows;
}

// Tries three sources in order of quality: the stacking list, the plain client list, then the
// window tree. A list property that exists but is empty is taken as the answer and does not lead
// to the next source. An empty result can also mean that a request failed, so listWindows checks
// the connection afterwards.
std::vector<xcb_window_t> XcbCaptureBackend::clientWindows() {
    const auto rootHas = [this](xcb_atom_t property) {
        if (property == XCB_NONE)
            return false;
        // Asking for zero units transfers no data but still returns the property's type, which is
        // enough to tell whether it exists as a window list.
        auto reply = own(xcb_get_property_reply(
            m_c, xcb_get_property(m_c, 0, m_screen->root, property, XCB_ATOM_WINDOW, 0, 0), nullptr));
        return reply && reply->type == XCB_ATOM_WINDOW;
    };

    // A window manager that follows EWMH lists its clients; the stacking list runs bottom to top, and the front-most
    // window is the one a user most likely wants to share, so it comes first.
    if (rootHas(m_atoms.netClientListStacking)) {
        auto windows = windowListProperty(m_atoms.netClientListStacking);
        std::reverse(windows.begin(), windows.end());
        return windows;
    }
    if (rootHas(m_atoms.netClientList))
        return windowListProperty(m_atoms.netClientList);

    // Otherwise the tree: each child of the root (bottom to top) is a client itself, or a frame with the client
    // (marked by the window manager with WM_STATE) among its children.
    auto tree = own(xcb_query_tree_reply(m_c, xcb_query_tree(m_c, m_screen->root), nullptr));
    if (!tree)
        return {};
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    std::vector<xcb_window_t> tops(children, children + xcb_query_tree_children_length(tree.get()));
    // The server gives children bottom to top, so reversing puts the front-most first, as with the
    // stacking list.
    std::reverse(tops.begin(), tops.end());
    // With no WM_STATE atom on the server no window can carry the mark, so searching inside the
    // frames would find nothing.
    if (m_atoms.wmState == XCB_NONE)
        return tops;

    std::vector<xcb_get_property_cookie_t> states;
    std::vector<xcb_query_tree_cookie_t> subtrees;
    // First batch: for each top-level window, whether it is marked itself and which children it
    // has. The vectors below all share the index of tops.
    for (const xcb_window_t top : tops) {
        states.push_back(xcb_get_property(m_c, 0, top, m_atoms.wmState, m_atoms.wmState, 0, 0));
        subtrees.push_back(xcb_query_tree(m_c, top));
    }
    std::vector<std::vector<xcb_get_property_cookie_t>> innerStates(tops.size());
    std::vector<std::vector<xcb_window_t>> inner(tops.size());
    std::vector<bool> isClient(tops.size(), false);
    for (std::size_t i = 0; i < tops.size(); ++i) {
        // Both replies of a window are read before the loop may skip it, so none is left waiting
        // in the connection's queue. Children are only asked about when the top-level window is
        // not marked itself; this sends the second batch.
        auto state = own(xcb_get_property_reply(m_c, states[i], nullptr));
        isClient[i] = state && state->type == m_atoms.wmState;
        auto subtree = own(xcb_query_tree_reply(m_c, subtrees[i], nullptr));
        if (isClient[i] || !subtree)
            continue;
        const xcb_window_t* kids = xcb_query_tree_children(subtree.get());
        inner[i].assign(kids, kids + xcb_query_tree_children_length(subtree.get()));
        for (const xcb_window_t kid : inner[i])
            innerStates[i].push_back(xcb_get_property(m_c, 0, kid, m_atoms.wmState, m_atoms.wmState, 0, 0));
    }

    std::vector<xcb_window_t> clients;
    for (std::size_t i = 0; i < tops.size(); ++i) {
        std::optional<xcb_window_t> client;
        // The loop goes on after a match because each reply still has to be collected; the first
        // marked child wins. Example: a frame with children A and B, of which only B is marked,
        // yields B. A window with no marked child yields itself.
        for (std::size_t k = 0; k < innerStates[i].size(); ++k) {
            auto state = own(xcb_get_property_reply(m_c, innerStates[i][k], nullptr));
            if (!client && state && state->type == m_atoms.wmState)
                client = inner[i][k];
        }
        clients.push_back(isClient[i] ? tops[i] : client.value_or(tops[i]));
    }
    return clients;
}

// Returns minimised and untitled windows too, with the minimised flag and title filled in, and
// leaves it to the caller to filter them. Windows that vanish during the call are dropped quietly.
Result<std::vector<WindowInfo>> XcbCaptureBackend::listWindows() {
    const std::vector<xcb_window_t> ids = clientWindows();
    // clientWindows cannot tell a lost connection from a desktop without windows, so the
    // difference is made here.
    if (xcb_connection_has_error(m_c))
        return Unexpected(connectionLost());

    // The cookies of one window's questions. An empty optional means that the atom does not exist
    // and no request was sent, so there is no reply to wait for.
    struct Pending {
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
        std::optional<xcb_get_property_cookie_t> netName;
        std::optional<xcb_get_property_cookie_t> name;
        std::optional<xcb_get_property_cookie_t> wmState;
        std::optional<xcb_get_property_cookie_t> netState;
    };
    // Every request for every window goes out first; the replies then arrive in one stream instead of one round trip
    // per question per window.
    // A property whose atom does not exist is on no window; asking for it would only earn a BadAtom error.
    const auto property = [this](xcb_window_t w, xcb_atom_t atom, xcb_atom_t type,
                                 std::uint32_t units) -> std::optional<xcb_get_property_cookie_t> {
        if (atom == XCB_NONE)
            return std::nullopt;
        return xcb_get_property(m_c, 0, w, atom, type, 0, units);
    };
    // Gives an empty owner for a question that was never sent, so the code below treats it like a
    // failed reply.
    const auto propertyReply = [this](const std::optional<xcb_get_property_cookie_t>& cookie) {
        return own(cookie ? xcb_get_property_reply(m_c, *cookie, nullptr) : nullptr);
    };
    std::vector<Pending> pending;
    pending.reserve(ids.size());
    for (const xcb_window_t id : ids) {
        pending.push_back({xcb_get_window_attributes(m_c, id), xcb_get_geometry(m_c, id),
                           property(id, m_atoms.netWmName, m_atoms.utf8String, kTitleUnits),
                           property(id, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, kTitleUnits),
                           property(id, m_atoms.wmState, m_atoms.wmState, 2),
                           property(id, m_atoms.netWmState, XCB_ATOM_ATOM, 64)});
    }

    std::vector<WindowInfo> windows;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const Pending& p = pending[i];
        // All replies for the window are taken before any test can skip it, so that a skipped
        // window leaves nothing unread in the connection.
        auto attributes = own(xcb_get_window_attributes_reply(m_c, p.attributes, nullptr));
        auto geometry = own(xcb_get_geometry_reply(m_c, p.geometry, nullptr));
        auto netName = propertyReply(p.netName);
        auto name = propertyReply(p.name);
        auto wmState = propertyReply(p.wmState);
        auto netState = propertyReply(p.netState);

        // Gone since the list was read, input-only (nothing to see), or a pop-up that bypasses the window manager
        // (menus, tooltips): none of them is a window to share.
        if (!attributes || !geometry || attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY ||
            attributes->override_redirect)
            continue;

        WindowInfo window;
        window.id = ids[i];
        window.width = geometry->width;
        window.height = geometry->height;

        // The UTF-8 title wins if it has any content; otherwise WM_NAME is decoded by its type,
        // Latin-1 for STRING and checked UTF-8 for the rest. If WM_NAME is absent too, the reply
        // has format 0 and the title comes out empty.
        if (netName && netName->type == m_atoms.utf8String && xcb_get_property_value_length(netName.get()) > 0)
            window.title = toValidUtf8(propertyText(netName.get()));
        else if (name && name->type == XCB_ATOM_STRING)
            window.title = latin1ToUtf8(propertyText(name.get()));
        else if (name)
            window.title = toValidUtf8(propertyText(name.get()));

        bool iconic = false;
        // The first 32-bit value of WM_STATE is the state, so the property must hold at least 4
        // bytes before it is read.
        if (wmState && wmState->type == m_atoms.wmState && wmState->format == 32 &&
            xcb_get_property_value_length(wmState.get()) >= 4) {
            constexpr std::uint32_t kIconicState = 3;
            iconic = *static_cast<const std::uint32_t*>(xcb_get_property_value(wmState.get())) == kIconicState;
        }
        bool hidden = false;
        // An absent property has format 0 and is passed over. Otherwise the value is a list of
        // 4-byte atoms, and the window counts as hidden if the hidden atom is among the up to 64
        // that were requested.
        if (netState && netState->format == 32 && m_atoms.netWmStateHidden != XCB_NONE) {
            const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(netState.get()));
            const auto count = xcb_get_property_value_length(netState.get()) / 4;
            hidden = std::find(atoms, atoms + count, m_atoms.netWmStateHidden) != atoms + count;
        }
        // A window that is not viewable (unmapped, or on another desktop) shows nothing a picture could be taken of.
        window.minimised = iconic || hidden || attributes->map_state != XCB_MAP_STATE_VIEWABLE;
        windows.push_back(std::move(window));
    }
    // After a lost connection the missing replies look just like closed windows, so without this
    // check a short or empty list would be returned as a success.
    if (xcb_connection_has_error(m_c))
        return Unexpected(connectionLost());
    return windows;
}

// Dispatches on what the source holds; the monitor path uses the stored position and size, while
// the window path asks the server again.
Result<Picture> XcbCaptureBackend::capture(const CaptureSource& source) {
    if (const auto* monitor = std::get_if<MonitorInfo>(&source))
        return captureMonitor(*monitor);
    return captureWindow(std::get<WindowInfo>(source));
}

// Accepts only visuals whose pixels can be handed on without conversion. It needs 32 bits per
// pixel, little-endian images and the usual red, green and blue masks. Other formats become an
// error that the caller prefixes with what it was capturing.
Result<PixelLayout> XcbCaptureBackend::layoutFor(std::uint8_t depth, xcb_visualid_t visual) const {
    const xcb_setup_t* setup = xcb_get_setup(m_c);
    const auto unsupported = [depth] {
        return Unexpected("Unsupported pixel format (depth " + std::to_string(depth) + ")");
    };

    // Depth and storage size differ: depth 24 is commonly stored in 32 bits. Requiring 32 also
    // means that rows have no padding, which is why grab can use width times 4 as the stride. A
    // depth the server does not list stays false.
    bool fourBytes = false;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
        if (it.data->depth == depth)
            fourBytes = it.data->bits_per_pixel == 32;
    if (!fourBytes || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return unsupported();

    // Depth 24 and 32 true-colour visuals are 0x00RRGGBB in a little-endian word: blue, green, red, padding.
    for (auto d = xcb_screen_allowed_depths_iterator(m_screen); d.rem; xcb_depth_next(&d)) {
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
            if (v.data->visual_id != visual)
                continue;
            if (v.data->red_mask == 0xff0000 && v.data->green_mask == 0xff00 && v.data->blue_mask == 0xff)
                return PixelLayout::Bgrx;
            return unsupported();
        }
    }
    return unsupported();
}

Result<Picture> XcbCaptureBackend::captureMonitor(const MonitorInfo& monitor) {
    const auto layout = layoutFor(m_screen->root_depth, m_screen->root_visual);
    if (!layout)
        return Unexpected("Failed to capture the monitor: " + layout.error());
    // The sizes are narrowed to 16 bits for the request just below; this bound keeps the casts
    // from changing them and rules out an empty picture.
    if (monitor.width == 0 || monitor.height == 0 || monitor.width > 0x7fff || monitor.height > 0x7fff)
        return Unexpected(std::string("Failed to capture the monitor: invalid size"));
    // A monitor is a rectangle of the root window, so its position becomes the offset within the
    // root.
    auto picture = grab(m_screen->root, static_cast<std::int16_t>(monitor.x), static_cast<std::int16_t>(monitor.y),
                        static_cast<std::uint16_t>(monitor.width), static_cast<std::uint16_t>(monitor.height), *layout);
    if (!picture)
        return Unexpected("Failed to capture the monitor: " + picture.error().second);
    return std::move(*picture);
}

Result<Picture> XcbCaptureBackend::captureWindow(const WindowInfo& window) {
    // The current size, not the listed one: windows are resized while they are shared.
    auto attributes = own(xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, window.id), nullptr));
    auto geometry = own(xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, window.id), nullptr));
    // Either reply missing means that the window is gone, unless the connection itself failed;
    // that case is told apart first so the message names the real cause.
    if (!attributes || !geometry) {
        if (xcb_connection_has_error(m_c))
            return Unexpected(connectionLost());
        return Unexpected(std::string("Failed to capture the window: it no longer exists"));
    }
    if (attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY || geometry->width == 0 || geometry->height == 0)
        return Unexpected(std::string("Failed to capture the window: it has no picture"));
    const auto layout = layoutFor(geometry->depth, attributes->visual);
    if (!layout)
        return Unexpected("Failed to capture the window: " + layout.error());

    auto picture = grab(window.id, 0, 0, geometry->width, geometry->height, *layout);
    if (picture)
        return std::move(*picture);
    // Without a compositor the server can only read the part of a window that lies on the screen, and refuses the
    // whole request (BadMatch) when the window reaches past an edge. Take the visible part then, so a window dragged
    // half off the screen keeps streaming instead of ending the session.
    if (picture.error().first == kBadMatch && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
        return grabVisiblePart(window.id, geometry->width, geometry->height, *layout);
    return Unexpected("Failed to capture the window: " + picture.error().second);
}

// The result keeps the window's full size, so the picture's dimensions do not change as the window
// is dragged over an edge; only the on-screen rectangle is filled in.
Result<Picture> XcbCaptureBackend::grabVisiblePart(xcb_window_t window, std::uint16_t width, std::uint16_t height,
                                                   PixelLayout layout) {
    auto origin = own(
        xcb_translate_coordinates_reply(m_c, xcb_translate_coordinates(m_c, window, m_screen->root, 0, 0), nullptr));
    if (!origin)
        return Unexpected(std::string("Failed to capture the window: it no longer exists"));
    // Cuts the window's rectangle to the screen in root coordinates. Example: an 800x600 window at
    // (-100, 900) on a 1920x1080 screen gives left 0, top 900, right 700 and bottom 1080, a
    // visible part of 700x180.
    const int left = std::max<int>(0, origin->dst_x);
    const int top = std::max<int>(0, origin->dst_y);
    const int right = std::min<int>(m_screen->width_in_pixels, origin->dst_x + int(width));
    const int bottom = std::min<int>(m_screen->height_in_pixels, origin->dst_y + int(height));
    if (right <= left || bottom <= top)
        return Unexpected(std::string("Failed to capture the window: it is outside the screen"));

    // Back from root to window coordinates, which the request and the copy both use. In the
    // example the offsets are 100 and 0, so row 0 of the part lands at byte 400 of the full
    // picture.
    const int offsetX = left - origin->dst_x;
    const int offsetY = top - origin->dst_y;
    auto part = grab(window, static_cast<std::int16_t>(offsetX), static_cast<std::int16_t>(offsetY),
                     static_cast<std::uint16_t>(right - left), static_cast<std::uint16_t>(bottom - top), layout);
    if (!part)
        return Unexpected("Failed to capture the window: " + part.error().second);

    // The parts off the screen stay black.
    auto pixels = std::make_shared<std::vector<std::uint8_t>>(std::size_t(width) * height * 4, 0);
    const std::size_t rowBytes = std::size_t(part->width) * 4;
    for (std::uint32_t y = 0; y < part->height; ++y)
        std::memcpy(pixels->data() + (std::size_t(offsetY) + y) * width * 4 + std::size_t(offsetX) * 4, part->row(y),
                    rowBytes);
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.stride = std::size_t(width) * 4;
    picture.layout = layout;
    // The raw pointer is taken before the owner moves into storage, since pixels is null after the
    // move. The vector itself stays where it is, so the pointer remains valid.
    picture.pixels = pixels->data();
    picture.storage = std::move(pixels);
    return picture;
}

// Reads one rectangle of a window or the root, in that drawable's own coordinates. On failure the
// pair holds the X error code and a message; the code is 0 when the cause was not an X error, so
// it cannot be mistaken for BadMatch.
Result<Picture, std::pair<std::uint8_t, std::string>> XcbCaptureBackend::grab(xcb_drawable_t drawable, std::int16_t x,
                                                                              std::int16_t y, std::uint16_t width,
                                                                              std::uint16_t height,
                                                                              PixelLayout layout) {
    using Failure = std::pair<std::uint8_t, std::string>;
    // The least a full reply must hold: 1920x1080 needs 8,294,400 bytes. The first operand is
    // widened so that the product is not computed in int.
    const std::size_t bytes = std::size_t(width) * height * 4;
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.stride = std::size_t(width) * 4;
    picture.layout = layout;

    // The buffers are created at the first capture that wants them. If that fails, m_wantShm turns
    // false and no later capture tries again. One-off captures neither create nor use them.
    if (m_wantShm && !m_oneOff && !m_shm) {
        m_shm = XcbShmBuffers::create(m_connection);
        m_wantShm = m_shm != nullptr;
    }
    if (m_shm && !m_oneOff && m_shm->usable()) {
        // If no buffer can be borrowed, the code goes on to plain GetImage.
        if (auto loan = m_shm->borrow(bytes)) {
            xcb_generic_error_t* rawError = nullptr;
            auto reply = own(xcb_shm_get_image_reply(
                m_c,
                xcb_shm_get_image(m_c, drawable, x, y, width, height, ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, loan->segment, 0),
                &rawError));
            auto error = own(rawError);
            // The reply arrives after the server has written the segment, so the pixels are
            // complete here. The loan's token moves into the picture, which holds the buffer for
            // as long as its storage lives.
            if (reply && reply->size >= bytes) {
                picture.pixels = loan->data;
                picture.storage = std::move(loan->token);
                m_lastUsedShm = true;
                return picture;
            }
            // The same errors as GetImage would give (a window off the screen, a window gone) are final; anything
            // else is the shared-memory path failing, and plain GetImage below gets its chance.
            if (error && (error->error_code == kBadMatch || error->error_code == XCB_WINDOW ||
                          error->error_code == XCB_DRAWABLE))
                return Unexpected(Failure{error->error_code, "X error " + errorName(error->error_code)});
            if (xcb_connection_has_error(m_c))
                return Unexpected(Failure{0, connectionLost()});
        }
    }

    xcb_generic_error_t* rawError = nullptr;
    auto reply = own(xcb_get_image_reply(
        m_c, xcb_get_image(m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, x, y, width, height, ~0u), &rawError));
    auto error = own(rawError);
    if (!reply) {
        if (xcb_connection_has_error(m_c))
            return Unexpected(Failure{0, connectionLost()});
        const std::uint8_t code = error ? error->error_code : 0;
        return Unexpected(Failure{code, "X error " + errorName(code)});
    }
    // Readers go by width, height and stride, so a reply shorter than that must be refused here or
    // they would run past its end.
    if (std::size_t(xcb_get_image_data_length(reply.get())) < bytes)
        return Unexpected(Failure{0, "the X server sent a short picture"});
    // The pixels lie inside the reply block itself, so the whole reply becomes the picture's
    // storage and is freed with the last copy of it. The pointer is read first, because release
    // empties the owner.
    picture.pixels = xcb_get_image_data(reply.get());
    picture.storage = std::shared_ptr<const void>(reply.release(), &std::free);
    m_lastUsedShm = false;
    return picture;
}

} // namespace korvex::screen_sources
