/*
 * Builds the set of plugins and holds two argument readers, which fall back to a default instead
 * of failing when an argument is absent or has the wrong type.
 */
#include "BuiltinPlugins.h"

#include "../Runtime.h"
#include "AppPlugin.h"
#include "EventPlugin.h"
#include "PathPlugin.h"
#include "WebviewPlugin.h"
#include "WindowPlugin.h"

namespace korvex::framework {

std::vector<std::unique_ptr<Plugin>> builtinPlugins() {
    std::vector<std::unique_ptr<Plugin>> list;
    list.push_back(std::make_unique<WindowPlugin>());
    list.push_back(std::make_unique<WebviewPlugin>());
    list.push_back(std::make_unique<AppPlugin>());
    list.push_back(std::make_unique<PathPlugin>());
    list.push_back(std::make_unique<EventPlugin>());
    return list;
}

// Only a string replaces the caller's own label, so `label: 5` still targets the caller. The
// result can be null when no window matches.
WebWindow* targetWindow(Runtime& runtime, const Call& call) {
    std::string label = call.windowLabel;
    if (call.args.contains("label") && call.args.at("label").is_string())
        label = call.args.at("label").get<std::string>();
    return runtime.window(QString::fromStdString(label));
}

// `contains` must come before `at`, which throws for a missing key.
std::string stringArg(const Call& call, const char* key) {
    return call.args.contains(key) && call.args.at(key).is_string() ? call.args.at(key).get<std::string>() : "";
}

} // namespace korvex::framework
