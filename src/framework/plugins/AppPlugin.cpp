/*
 * Answers questions about the running product by pairing operation names with small functions that
 * turn the application context into JSON. The constructor registers the table once; each call then
 * resolves at once from what the context holds at that moment.
 */
#include "AppPlugin.h"

#include "../Runtime.h"

#include <QtGlobal>

namespace korvex::framework {

namespace {
/// An operation that answers a value of the application context.
Plugin::Operation answer(const char* name, std::function<Json(const AppContext&)> value) {
    // `value` is captured by copy because the stored operation outlives this helper's parameter.
    return {name, [value](Runtime& runtime, const Call& call) { call.resolver.resolve(value(runtime.context())); }};
}
} // namespace

AppPlugin::AppPlugin() {
    // Entries that ignore the context give fixed answers; the two listener operations resolve null
    // and record nothing.
    setOperations({
        answer("version", [](const AppContext& ctx) { return Json(ctx.version); }),
        answer("name", [](const AppContext& ctx) { return Json(ctx.productName); }),
        answer("identifier", [](const AppContext& ctx) { return Json(ctx.identifier); }),
        answer("framework_version", [](const AppContext&) { return Json(std::string(qVersion())); }),
        answer("bundle_type", [](const AppContext&) { return Json(nullptr); }),
        answer("supports_multiple_windows", [](const AppContext&) { return Json(true); }),
        answer("register_listener", [](const AppContext&) { return Json(nullptr); }),
        answer("remove_listener", [](const AppContext&) { return Json(nullptr); }),
    });
}

} // namespace korvex::framework
