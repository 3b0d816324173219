#include "BuiltinPlugins.h"

#include "../Runtime.h"
#include "../WebWindow.h"

#include <QWindow>

namespace korvex::framework {

WebWindow* targetWindow(Runtime& runtime, const Call& call) {
    std::string label = call.windowLabel;
    if (call.args.contains("label") && call.args.at("label").is_string())
        label = call.args.at("label").get<std::string>();
    return runtime.window(QString::fromStdString(label));
}

namespace {
Json sizeOf(const QSize& s, qreal scale) {
    return {{"width", int(s.width() * scale)}, {"height", int(s.height() * scale)}};
}
Json pointOf(const QPoint& p, qreal scale) { return {{"x", int(p.x() * scale)}, {"y", int(p.y() * scale)}}; }
} // namespace

bool WindowPlugin::invoke(Runtime& runtime, const std::string& op, const Call& call) {
    if (op == "get_all_windows") {
        Json labels = Json::array();
        for (WebWindow* w : runtime.windows())
            labels.push_back(w->label().toStdString());
        call.resolver.resolve(labels);
        return true;
    }
    WebWindow* w = targetWindow(runtime, call);
    if (!w) {
        call.resolver.reject("window not found");
        return true;
    }
    const qreal scale = w->devicePixelRatioF();
    const auto done = [&] { call.resolver.resolve(nullptr); };

    if (op == "minimize") {
        w->showMinimized();
        done();
    } else if (op == "maximize") {
        w->showMaximized();
        done();
    } else if (op == "unmaximize") {
        w->showNormal();
        done();
    } else if (op == "toggle_maximize" || op == "internal_toggle_maximize") {
        w->isMaximized() ? w->showNormal() : w->showMaximized();
        done();
    } else if (op == "center") {
        w->centerOnScreen();
        done();
    } else if (op == "close") {
        w->requestClose();
        done();
    } else if (op == "set_focus") {
        w->raise();
        w->activateWindow();
        done();
    } else if (op == "start_dragging") {
        if (w->startSystemMove())
            done();
        else
            call.resolver.reject("the window manager cannot move this window");
    } else if (op == "is_maximized") {
        call.resolver.resolve(w->isMaximized());
    } else if (op == "is_minimized") {
        call.resolver.resolve(w->isMinimized());
    } else if (op == "is_fullscreen") {
        call.resolver.resolve(w->isFullScreen());
    } else if (op == "is_focused") {
        call.resolver.resolve(w->isActiveWindow());
    } else if (op == "is_visible") {
        call.resolver.resolve(w->isVisible());
    } else if (op == "is_decorated") {
        call.resolver.resolve(!w->windowFlags().testFlag(Qt::FramelessWindowHint));
    } else if (op == "is_resizable" || op == "is_maximizable") {
        call.resolver.resolve(w->minimumSize() != w->maximumSize());
    } else if (op == "is_minimizable" || op == "is_closable" || op == "is_enabled") {
        call.resolver.resolve(w->isEnabled());
    } else if (op == "is_always_on_top") {
        call.resolver.resolve(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    } else if (op == "title") {
        call.resolver.resolve(w->windowTitle().toStdString());
    } else if (op == "scale_factor") {
        call.resolver.resolve(scale);
    } else if (op == "inner_size") {
        call.resolver.resolve(sizeOf(w->size(), scale));
    } else if (op == "outer_size") {
        call.resolver.resolve(sizeOf(w->frameGeometry().size(), scale));
    } else if (op == "inner_position") {
        call.resolver.resolve(pointOf(w->geometry().topLeft(), scale));
    } else if (op == "outer_position") {
        call.resolver.resolve(pointOf(w->frameGeometry().topLeft(), scale));
    } else {
        return false;
    }
    return true;
}

} // namespace korvex::framework
