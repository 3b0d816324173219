/*
 * Exposes window controls and state queries to pages as a table of named operations. `query` finds
 * the target window, rejects the call if there is none and resolves with a computed value;
 * `action` is layered on it and resolves null. Operations that need no target, or that have a
 * further way to fail, are written out in full. Sizes and positions leave here in physical pixels,
 * scaled from Qt's logical ones.
 */
#include "WindowPlugin.h"

#include "../Runtime.h"
#include "../WebWindow.h"
#include "BuiltinPlugins.h"

#include <QWindow>

namespace korvex::framework {

namespace {
// Scales logical to physical pixels and drops the fraction: a width of 801 at scale 1.25 is
// 1001.25 and is reported as 1001.
Json sizeOf(const QSize& s, qreal scale) {
    return {{"width", int(s.width() * scale)}, {"height", int(s.height() * scale)}};
}
// The conversion truncates toward zero, which matters left of or above the primary screen: x = -5
// at scale 1.5 is -7.5 and is reported as -7.
Json pointOf(const QPoint& p, qreal scale) {
    return {{"x", int(p.x() * scale)}, {"y", int(p.y() * scale)}};
}

/// An operation on the targeted window that answers what `answer` makes of it.
Plugin::Operation query(const char* name, std::function<Json(WebWindow&)> answer) {
    // The window is looked up at call time, not at registration, so the operation follows windows
    // that come and go. `answer` is copied into the lambda because it must live as long as the
    // table.
    return {name, [answer](Runtime& runtime, const Call& call) {
                if (WebWindow* w = targetWindow(runtime, call))
                    call.resolver.resolve(answer(*w));
                else
                    call.resolver.reject("window not found");
            }};
}

/// An operation that acts on the targeted window and answers null.
Plugin::Operation action(const char* name, std::function<void(WebWindow&)> act) {
    // Going through `query` gives actions the same lookup and the same "window not found"
    // rejection. The null answer says that the request was made, not that the window system has
    // carried it out.
    return query(name, [act](WebWindow& w) {
        act(w);
        return Json(nullptr);
    });
}
} // namespace

WindowPlugin::WindowPlugin() {
    // Whether a window is resizable is derived from its limits: equal minimum and maximum sizes,
    // such as 800x600 for both, mean fixed, and any difference in either dimension means
    // resizable. `is_maximizable` uses the same test, while `is_minimizable` and `is_closable`
    // follow the enabled state.
    setOperations({
        {"get_all_windows",
         [](Runtime& runtime, const Call& call) {
             // Starting from an explicit array makes the answer `[]` rather than null when there
             // are no windows.
             Json labels = Json::array();
             for (WebWindow* w : runtime.windows())
                 labels.push_back(w->label().toStdString());
             call.resolver.resolve(labels);
         }},
        action("minimize", [](WebWindow& w) { w.showMinimized(); }),
        action("maximize", [](WebWindow& w) { w.showMaximized(); }),
        action("unmaximize", [](WebWindow& w) { w.showNormal(); }),
        action("toggle_maximize", [](WebWindow& w) { w.isMaximized() ? w.showNormal() : w.showMaximized(); }),
        action("internal_toggle_maximize", [](WebWindow& w) { w.isMaximized() ? w.showNormal() : w.showMaximized(); }),
        action("center", [](WebWindow& w) { w.centerOnScreen(); }),
        action("close", [](WebWindow& w) { w.requestClose(); }),
        action("set_focus",
               [](WebWindow& w) {
                   // Both calls are needed: `raise` changes only the stacking order, and
                   // `activateWindow` asks for keyboard focus, which the window system may
                   // decline.
                   w.raise();
                   w.activateWindow();
               }),
        {"start_dragging",
         [](Runtime& runtime, const Call& call) {
             // Written out because a found window can still fail to move, which `action` could not
             // report: it resolves whenever the window exists.
             WebWindow* w = targetWindow(runtime, call);
             if (!w)
                 call.resolver.reject("window not found");
             else if (w->startSystemMove())
                 call.resolver.resolve(nullptr);
             else
                 call.resolver.reject("the window manager cannot move this window");
         }},
        query("is_maximized", [](WebWindow& w) { return Json(w.isMaximized()); }),
        query("is_minimized", [](WebWindow& w) { return Json(w.isMinimized()); }),
        query("is_fullscreen", [](WebWindow& w) { return Json(w.isFullScreen()); }),
        query("is_focused", [](WebWindow& w) { return Json(w.isActiveWindow()); }),
        query("is_visible", [](WebWindow& w) { return Json(w.isVisible()); }),
        query("is_decorated", [](WebWindow& w) { return Json(!w.windowFlags().testFlag(Qt::FramelessWindowHint)); }),
        query("is_resizable", [](WebWindow& w) { return Json(w.minimumSize() != w.maximumSize()); }),
        query("is_maximizable", [](WebWindow& w) { return Json(w.minimumSize() != w.maximumSize()); }),
        query("is_minimizable", [](WebWindow& w) { return Json(w.isEnabled()); }),
        query("is_closable", [](WebWindow& w) { return Json(w.isEnabled()); }),
        query("is_enabled", [](WebWindow& w) { return Json(w.isEnabled()); }),
        query("is_always_on_top",
              [](WebWindow& w) { return Json(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint)); }),
        query("title", [](WebWindow& w) { return Json(w.windowTitle().toStdString()); }),
        query("scale_factor", [](WebWindow& w) { return Json(w.devicePixelRatioF()); }),
        query("inner_size", [](WebWindow& w) { return sizeOf(w.size(), w.devicePixelRatioF()); }),
        query("outer_size", [](WebWindow& w) { return sizeOf(w.frameGeometry().size(), w.devicePixelRatioF()); }),
        query("inner_position", [](WebWindow& w) { return pointOf(w.geometry().topLeft(), w.devicePixelRatioF()); }),
        query("outer_position",
              [](WebWindow& w) { return pointOf(w.frameGeometry().topLeft(), w.devicePixelRatioF()); }),
    });
}

} // namespace korvex::framework
