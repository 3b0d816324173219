/*
 * Dispatches page calls for the app, path and event plugins by comparing the operation name in one
 * `invoke` each and answering through the call's resolver. The returned boolean says whether the
 * name was recognised, not whether the work succeeded: a rejected call still returns true. String
 * arguments are read leniently, so a missing or mistyped one arrives as empty text.
 */
#include "BuiltinPlugins.h"

#include "../Runtime.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

namespace korvex::framework {

// The caller owns the plugins through the returned vector, and each call builds a fresh set.
std::vector<std::unique_ptr<Plugin>> builtinPlugins() {
    std::vector<std::unique_ptr<Plugin>> list;
    list.push_back(std::make_unique<WindowPlugin>());
    list.push_back(std::make_unique<WebviewPlugin>());
    list.push_back(std::make_unique<AppPlugin>());
    list.push_back(std::make_unique<PathPlugin>());
    list.push_back(std::make_unique<EventPlugin>());
    return list;
}

// An unknown name returns false with the resolver untouched, so a branch that answers must reach
// the final `return true`.
bool AppPlugin::invoke(Runtime& runtime, const std::string& op, const Call& call) {
    const AppContext& ctx = runtime.context();
    if (op == "version")
        call.resolver.resolve(ctx.version);
    else if (op == "name")
        call.resolver.resolve(ctx.productName);
    else if (op == "identifier")
        call.resolver.resolve(ctx.identifier);
    else if (op == "framework_version")
        call.resolver.resolve(std::string(qVersion()));
    else if (op == "bundle_type")
        call.resolver.resolve(nullptr);
    else if (op == "supports_multiple_windows")
        call.resolver.resolve(true);
    else if (op == "register_listener" || op == "remove_listener")
        call.resolver.resolve(nullptr);
    else
        return false;
    return true;
}

namespace {
std::string stringArg(const Call& call, const char* key) {
    return call.args.contains(key) && call.args.at(key).is_string() ? call.args.at(key).get<std::string>() : "";
}
Json pathResult(const QString& p) { return p.toStdString(); }
} // namespace

bool PathPlugin::invoke(Runtime& runtime, const std::string& op, const Call& call) {
    // Handled before the shared `path` argument is read, because this operation takes `directory`
    // instead. Both accepted names lead to the same data folder.
    if (op == "resolve_directory") {
        const std::string dir = stringArg(call, "directory");
        if (dir == "AppLocalData" || dir == "AppData")
            call.resolver.resolve(pathResult(runtime.dataFolder()));
        else
            call.resolver.reject("unsupported directory `" + dir + "`");
        return true;
    }
    const QString path = QString::fromStdString(stringArg(call, "path"));
    if (op == "join") {
        // Parts that are not strings are skipped, and cleaning removes doubled slashes: ["a", "",
        // "b"] grows as "a", "a/", "a//b" and resolves to "a/b". A later part with a leading slash
        // does not restart the path, so ["a", "/b"] also gives "a/b".
        QString joined;
        if (call.args.contains("paths") && call.args.at("paths").is_array())
            for (const auto& part : call.args.at("paths"))
                if (part.is_string())
                    joined = joined.isEmpty() ? QString::fromStdString(part.get<std::string>())
                                              : joined + "/" + QString::fromStdString(part.get<std::string>());
        call.resolver.resolve(pathResult(QDir::cleanPath(joined)));
    } else if (op == "normalize") {
        call.resolver.resolve(pathResult(QDir::cleanPath(path)));
    } else if (op == "resolve") {
        // A relative path is anchored at the process's current directory, so the answer changes if
        // that does; an absolute one is only cleaned.
        call.resolver.resolve(pathResult(QDir::cleanPath(QDir::current().absoluteFilePath(path))));
    } else if (op == "dirname") {
        // "a/b.txt" gives "a", while a bare "b.txt" gives ".".
        call.resolver.resolve(pathResult(QFileInfo(path).path()));
    } else if (op == "basename") {
        call.resolver.resolve(pathResult(QFileInfo(path).fileName()));
    } else if (op == "extname") {
        // Only the last extension, without its dot: "x.tar.gz" gives "gz".
        call.resolver.resolve(pathResult(QFileInfo(path).suffix()));
    } else if (op == "is_absolute") {
        call.resolver.resolve(QDir::isAbsolutePath(path));
    } else {
        return false;
    }
    return true;
}

bool EventPlugin::invoke(Runtime& runtime, const std::string& op, const Call& call) {
    const QString event = QString::fromStdString(stringArg(call, "event"));
    // A missing payload becomes JSON null, so an event can be emitted with its name alone.
    const Json payload = call.args.contains("payload") ? call.args.at("payload") : Json();
    // The host's own lifecycle and channel events cannot be forged by a page.
    if ((op == "emit" || op == "emit_to") &&
        (event.isEmpty() || event.startsWith(QLatin1String("window:")) || event.startsWith(QLatin1String("__")))) {
        call.resolver.reject("event name `" + event.toStdString() + "` is reserved");
        return true;
    }
    if (op == "emit") {
        runtime.emitEvent(event, payload);
    } else if (op == "emit_to") {
        runtime.emitEvent(event, payload, QString::fromStdString(stringArg(call, "target")));
    } else if (op != "listen" && op != "unlisten") {
        return false;
    }
    // `listen` and `unlisten` arrive here having done nothing, and are simply acknowledged.
    call.resolver.resolve(nullptr);
    return true;
}

} // namespace korvex::framework
