#include "BuiltinPlugins.h"

#include "../Runtime.h"
#include "../WebWindow.h"

#include <cmath>

namespace korvex::framework {

namespace {
template <typename T> T option(const Json& args, const char* key, T fallback) {
    if (!args.contains(key))
        return fallback;
    const Json& v = args.at(key);
    if constexpr (std::is_same_v<T, bool>)
        return v.is_boolean() ? v.get<bool>() : fallback;
    else
        return v.is_string() ? v.get<std::string>() : fallback;
}

// The largest side a page may ask a window to have, in logical pixels; beyond it the window system's own limits and
// integer overflow start.
constexpr int kMaxWindowSide = 16384;

struct SizeOption {
    const char* key;
    int WindowConfig::*field;
    int smallest;
};
constexpr SizeOption kSizeOptions[] = {
    {"width", &WindowConfig::width, 1},
    {"height", &WindowConfig::height, 1},
    {"minWidth", &WindowConfig::minWidth, 0},
    {"minHeight", &WindowConfig::minHeight, 0},
};

// Sizes a page sends reach the window system only when they are numbers in range; a size that is not a number at
// all keeps its default, as the other options do.
std::optional<std::string> readSizes(const Call& call, WindowConfig& config) {
    for (const auto& size : kSizeOptions) {
        if (!call.args.contains(size.key) || !call.args.at(size.key).is_number())
            continue;
        const Json& value = call.args.at(size.key);
        const double pixels = value.get<double>();
        if (!std::isfinite(pixels) || pixels < size.smallest || pixels > kMaxWindowSide)
            return "invalid args `" + std::string(size.key) + "` for command `" + call.command +
                   "`: invalid value: " + describeJson(value) + ", expected a size from " +
                   std::to_string(size.smallest) + " to " + std::to_string(kMaxWindowSide);
        config.*size.field = int(pixels);
    }
    return std::nullopt;
}
} // namespace

bool WebviewPlugin::invoke(Runtime& runtime, const std::string& op, const Call& call) {
    const Json& a = call.args;
    if (op == "create_webview_window") {
        WindowConfig config;
        config.label = option<std::string>(a, "label", "");
        config.url = option<std::string>(a, "url", "/");
        config.title = option<std::string>(a, "title", runtime.context().productName);
        if (auto error = readSizes(call, config)) {
            call.resolver.reject(*error);
            return true;
        }
        config.center = option(a, "center", false);
        config.decorations = option(a, "decorations", true);
        config.resizable = option(a, "resizable", true);
        config.maximized = option(a, "maximized", false);
        config.visible = option(a, "visible", true);
        config.focus = option(a, "focus", true);
        config.backgroundColor = option<std::string>(a, "backgroundColor", "#0e1626");
        QString error;
        if (!runtime.createWindow(config, &error)) {
            runtime.emitEvent(QStringLiteral("window:creation-error"),
                              {{"label", config.label}, {"error", error.toStdString()}});
            call.resolver.reject(error.toStdString());
            return true;
        }
        call.resolver.resolve(nullptr);
        return true;
    }
    if (op == "get_all_webviews") {
        Json list = Json::array();
        for (WebWindow* w : runtime.windows())
            list.push_back({{"label", w->label().toStdString()}, {"windowLabel", w->label().toStdString()}});
        call.resolver.resolve(list);
        return true;
    }
    WebWindow* w = targetWindow(runtime, call);
    if (!w) {
        call.resolver.reject("webview not found");
        return true;
    }
    if (op == "close_webview") {
        w->requestClose();
        call.resolver.resolve(nullptr);
    } else if (op == "webview_size") {
        call.resolver.resolve({{"width", w->width()}, {"height", w->height()}});
    } else if (op == "webview_position") {
        call.resolver.resolve({{"x", 0}, {"y", 0}});
    } else if (op == "internal_toggle_devtools") {
        call.resolver.resolve(nullptr); // developer tools are reached over remote debugging, never from a page
    } else {
        return false;
    }
    return true;
}

} // namespace korvex::framework
