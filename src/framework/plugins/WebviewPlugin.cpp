/*
 * Lets a page create, list, measure and close web-view windows. Creation turns loosely typed JSON
 * into a `WindowConfig`, checks the sizes and hands the result to the runtime. The operations on
 * an existing window go through `onWebview`, which finds the target first and rejects the call
 * when there is none, so their bodies can rely on a valid window.
 */
#include "WebviewPlugin.h"

#include "BuiltinPlugins.h"

#include "../Runtime.h"
#include "../WebWindow.h"

#include <cmath>

namespace korvex::framework {

namespace {
// Reads an option leniently: an absent key or a value of the wrong type gives the fallback, so
// `resizable: "no"` stays true. Any `T` other than bool takes the string branch.
template <typename T> T option(const Json& args, const char* key, T fallback) {
    if (!args.contains(key))
        return fallback;
    const Json& v = args.at(key);
    // The choice must be made at compile time, because each branch returns a type that need not
    // convert to the other `T`.
    if constexpr (std::is_same_v<T, bool>)
        return v.is_boolean() ? v.get<bool>() : fallback;
    else
        return v.is_string() ? v.get<std::string>() : fallback;
}

// The largest side a page may ask a window to have, in logical pixels; beyond it the window system's own limits and
// integer overflow start.
constexpr int kMaxWindowSide = 16384;

// Ties a JSON key to the config member it fills and to its lower bound, so a further size needs
// only a table row. A window side must be at least 1, while a minimum side may be 0.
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
    // The first bad size stops the loop with its error text, leaving earlier sizes already
    // written; the config must then be discarded, as `createWindow` does.
    for (const auto& size : kSizeOptions) {
        if (!call.args.contains(size.key) || !call.args.at(size.key).is_number())
            continue;
        const Json& value = call.args.at(size.key);
        // Read as a double so that fractions and huge numbers can be compared with the range
        // before the narrowing to int, which is undefined for values that do not fit.
        const double pixels = value.get<double>();
        // NaN fails both comparisons and would slip through without the finiteness test. A `width`
        // of 0 is refused, but a `minWidth` of 0 passes.
        if (!std::isfinite(pixels) || pixels < size.smallest || pixels > kMaxWindowSide)
            return "invalid args `" + std::string(size.key) + "` for command `" + call.command +
                   "`: invalid value: " + describeJson(value) + ", expected a size from " +
                   std::to_string(size.smallest) + " to " + std::to_string(kMaxWindowSide);
        // The fraction is dropped: 800.9 becomes 800.
        config.*size.field = int(pixels);
    }
    return std::nullopt;
}

/// An operation on the targeted window (the caller's own unless `label` names another).
Plugin::Operation onWebview(const char* name, std::function<void(WebWindow&, const Call&)> run) {
    return {name, [run](Runtime& runtime, const Call& call) {
                if (WebWindow* w = targetWindow(runtime, call))
                    run(*w, call);
                else
                    call.resolver.reject("webview not found");
            }};
}

// Nothing is created until every size has passed. The label is not checked here; a refusal by the
// runtime comes back through `error`.
void createWindow(Runtime& runtime, const Call& call) {
    const Json& a = call.args;
    WindowConfig config;
    config.label = option<std::string>(a, "label", "");
    config.url = option<std::string>(a, "url", "/");
    config.title = option<std::string>(a, "title", runtime.context().productName);
    if (auto error = readSizes(call, config)) {
        call.resolver.reject(*error);
        return;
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
        // The failure is reported twice, as an event and as the rejection of this call. The event
        // plugin refuses names starting with "window:", so a page cannot emit this one through it.
        runtime.emitEvent(QStringLiteral("window:creation-error"),
                          {{"label", config.label}, {"error", error.toStdString()}});
        call.resolver.reject(error.toStdString());
        return;
    }
    call.resolver.resolve(nullptr);
}
} // namespace

WebviewPlugin::WebviewPlugin() {
    setOperations({
        {"create_webview_window", &createWindow},
        {"get_all_webviews",
         [](Runtime& runtime, const Call& call) {
             // Both fields carry the same label, because a window and its web view share one.
             Json list = Json::array();
             for (WebWindow* w : runtime.windows())
                 list.push_back({{"label", w->label().toStdString()}, {"windowLabel", w->label().toStdString()}});
             call.resolver.resolve(list);
         }},
        onWebview("close_webview",
                  [](WebWindow& w, const Call& call) {
                      // Resolving means only that closing was requested; the page's unload
                      // handlers may still have to run.
                      w.requestClose();
                      call.resolver.resolve(nullptr);
                  }),
        onWebview("webview_size",
                  [](WebWindow& w, const Call& call) {
                      // These are logical pixels, unlike the window plugin's `inner_size`, which
                      // multiplies by the device pixel ratio.
                      call.resolver.resolve({{"width", w.width()}, {"height", w.height()}});
                  }),
        onWebview("webview_position",
                  [](WebWindow&, const Call& call) {
                      // The position is a constant, yet an unknown label is still rejected by the
                      // wrapper.
                      call.resolver.resolve({{"x", 0}, {"y", 0}});
                  }),
        // Developer tools are reached over remote debugging, never from a page.
        onWebview("internal_toggle_devtools", [](WebWindow&, const Call& call) { call.resolver.resolve(nullptr); }),
    });
}

} // namespace korvex::framework
