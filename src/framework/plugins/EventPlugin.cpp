#include "EventPlugin.h"

#include "../Runtime.h"
#include "BuiltinPlugins.h"

namespace korvex::framework {

namespace {
// The host's own lifecycle and channel events cannot be forged by a page.
bool reserved(const QString& event) {
    return event.isEmpty() || event.startsWith(QLatin1String("window:")) || event.startsWith(QLatin1String("__"));
}

/// An emitting operation: to every window, or to the one `target` names.
Plugin::Operation emitter(const char* name, bool targeted) {
    return {name, [targeted](Runtime& runtime, const Call& call) {
                const QString event = QString::fromStdString(stringArg(call, "event"));
                if (reserved(event)) {
                    call.resolver.reject("event name `" + event.toStdString() + "` is reserved");
                    return;
                }
                const Json payload = call.args.contains("payload") ? call.args.at("payload") : Json();
                if (targeted)
                    runtime.emitEvent(event, payload, QString::fromStdString(stringArg(call, "target")));
                else
                    runtime.emitEvent(event, payload);
                call.resolver.resolve(nullptr);
            }};
}

void nothingToDo(Runtime&, const Call& call) {
    call.resolver.resolve(nullptr);
}
} // namespace

EventPlugin::EventPlugin() {
    setOperations({
        emitter("emit", false),
        emitter("emit_to", true),
        // Listening happens in the page script; the host has nothing to keep.
        {"listen", &nothingToDo},
        {"unlisten", &nothingToDo},
    });
}

} // namespace korvex::framework
