/*
 * Reads the JSON manifest into an AppContext in one pass. Required keys are fetched with at(),
 * which throws when they are missing; optional ones use value(), which falls back to a default. No
 * exception is caught here, so a caller gets a complete context or none. The service origin has to
 * be read and trimmed before the updater endpoints, which are expanded with it.
 */
#include "AppContextBuilder.h"

#include <nlohmann/json.hpp>

namespace korvex {

using framework::AppContext;
using framework::WindowConfig;
using Json = nlohmann::json;

namespace {

// The label alone is required. A default covers an absent key, not a wrong one: a null or a string
// given for "width" throws.
WindowConfig windowFrom(const Json& w) {
    WindowConfig c;
    c.label = w.at("label").get<std::string>();
    c.url = w.value("url", "index.html");
    c.title = w.value("title", "");
    c.width = w.value("width", 800);
    c.height = w.value("height", 600);
    c.minWidth = w.value("minWidth", 0);
    c.minHeight = w.value("minHeight", 0);
    c.center = w.value("center", false);
    c.decorations = w.value("decorations", true);
    c.resizable = w.value("resizable", true);
    c.maximized = w.value("maximized", false);
    c.visible = w.value("visible", true);
    c.focus = w.value("focus", true);
    c.backgroundColor = w.value("backgroundColor", "#ffffff");
    return c;
}

std::string expand(std::string text, const std::string& serviceOrigin) {
    static const std::string placeholder = "{serviceOrigin}";
    // Replaces the first placeholder only; text without one comes back unchanged.
    if (auto at = text.find(placeholder); at != std::string::npos)
        text.replace(at, placeholder.size(), serviceOrigin);
    return text;
}

} // namespace

AppContext parseManifest(std::string_view manifestJson) {
    const Json m = Json::parse(manifestJson);
    AppContext ctx;
    ctx.productName = m.at("productName").get<std::string>();
    ctx.version = m.at("version").get<std::string>();
    ctx.identifier = m.at("identifier").get<std::string>();
    ctx.serviceOrigin = m.value("serviceOrigin", "");
    // Endpoints write their own slash after the placeholder: origin "host/" with
    // "{serviceOrigin}/feed" gives "host/feed", not "host//feed".
    while (!ctx.serviceOrigin.empty() && ctx.serviceOrigin.back() == '/')
        ctx.serviceOrigin.pop_back();
    for (const auto& w : m.at("windows"))
        ctx.windows.push_back(windowFrom(w));

    const Json& u = m.at("updater");
    for (const auto& e : u.at("endpoints"))
        ctx.updater.endpoints.push_back(expand(e.get<std::string>(), ctx.serviceOrigin));
    ctx.updater.pubkey = u.value("pubkey", "");
    ctx.updater.insecureTransport = u.value("dangerousInsecureTransportProtocol", false);
    // Optional: the product keeps the defaults, the updater's test host sets small ones.
    ctx.updater.maxFeedBytes = u.value("maxFeedBytes", ctx.updater.maxFeedBytes);
    ctx.updater.maxPackageBytes = u.value("maxPackageBytes", ctx.updater.maxPackageBytes);
    // The manifest gives whole seconds; without the key, the count already in the context is
    // passed back in.
    ctx.updater.checkTimeout = std::chrono::seconds(u.value("checkTimeoutSeconds", ctx.updater.checkTimeout.count()));
    ctx.updater.downloadTimeout =
        std::chrono::seconds(u.value("downloadTimeoutSeconds", ctx.updater.downloadTimeout.count()));

    const Json& cap = m.at("capability");
    ctx.capability.identifier = cap.value("identifier", "default");
    ctx.capability.windows = cap.at("windows").get<std::vector<std::string>>();
    // The entry for a plugin is created by its first operation, so a plugin with an empty list
    // gets no entry at all.
    for (const auto& [plugin, ops] : cap.at("permissions").items())
        for (const auto& op : ops)
            ctx.capability.permissions[plugin].insert(op.get<std::string>());
    return ctx;
}

} // namespace korvex
