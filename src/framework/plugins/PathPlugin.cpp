/*
 * Resolves well-known folders and does path arithmetic on text, without checking that a path
 * exists. Most operations are built by `onPath`, which reads the argument and resolves the result,
 * while the two that take other arguments read them themselves.
 */
#include "PathPlugin.h"

#include "../Runtime.h"
#include "BuiltinPlugins.h"

#include <QDir>
#include <QFileInfo>

namespace korvex::framework {

namespace {
/// An operation on the argument `path`.
Plugin::Operation onPath(const char* name, std::function<Json(const QString&)> result) {
    // A missing or non-string `path` is treated as empty text rather than rejected, so `result`
    // must cope with an empty string.
    return {name, [result](Runtime&, const Call& call) {
                call.resolver.resolve(result(QString::fromStdString(stringArg(call, "path"))));
            }};
}

// Converts to UTF-8 `std::string`, since JSON text cannot be built from a `QString` directly.
Json text(const QString& path) {
    return path.toStdString();
}
} // namespace

PathPlugin::PathPlugin() {
    setOperations({
        {"resolve_directory",
         [](Runtime& runtime, const Call& call) {
             // An absent `directory` reads as empty and so ends in the rejection.
             const std::string dir = stringArg(call, "directory");
             if (dir == "AppLocalData" || dir == "AppData")
                 call.resolver.resolve(text(runtime.dataFolder()));
             else
                 call.resolver.reject("unsupported directory `" + dir + "`");
         }},
        {"join",
         [](Runtime&, const Call& call) {
             // The separator is added only once something has been collected, so leading empty
             // parts do not make the path absolute: ["", "docs", "../img"] becomes "docs/../img"
             // and is cleaned to "img".
             QString joined;
             if (call.args.contains("paths") && call.args.at("paths").is_array())
                 for (const auto& part : call.args.at("paths"))
                     if (part.is_string())
                         joined = joined.isEmpty() ? QString::fromStdString(part.get<std::string>())
                                                   : joined + "/" + QString::fromStdString(part.get<std::string>());
             call.resolver.resolve(text(QDir::cleanPath(joined)));
         }},
        onPath("normalize", [](const QString& path) { return text(QDir::cleanPath(path)); }),
        onPath("resolve",
               [](const QString& path) { return text(QDir::cleanPath(QDir::current().absoluteFilePath(path))); }),
        onPath("dirname", [](const QString& path) { return text(QFileInfo(path).path()); }),
        onPath("basename", [](const QString& path) { return text(QFileInfo(path).fileName()); }),
        onPath("extname", [](const QString& path) { return text(QFileInfo(path).suffix()); }),
        onPath("is_absolute", [](const QString& path) { return Json(QDir::isAbsolutePath(path)); }),
    });
}

} // namespace korvex::framework
