#include "ProcessPlugin.h"

#include "../Runtime.h"
#include "../SingleInstance.h"

#include <QCoreApplication>
#include <QProcess>

namespace korvex::framework {

QString ProcessPlugin::s_program;
QStringList ProcessPlugin::s_arguments;

// The path is taken at start-up: once an update has replaced the file, the running image's own path
// names the deleted old program, not the new one.
std::optional<int> ProcessPlugin::initialize(Runtime&) {
    s_program = QCoreApplication::applicationFilePath();
    s_arguments = QCoreApplication::arguments().mid(1);
    return std::nullopt;
}

bool ProcessPlugin::relaunch(Runtime& runtime) {
    // The new process must not find this one still answering, or it would hand over to it and exit.
    if (auto* single = SingleInstancePlugin::instance())
        single->release();
    if (!QProcess::startDetached(s_program, s_arguments))
        return false;
    runtime.exit(0);
    return true;
}

ProcessPlugin::ProcessPlugin() {
    setOperations({
        {"exit",
         [](Runtime& runtime, const Call& call) {
             int code = 0;
             if (call.args.contains("code") && call.args.at("code").is_number_integer())
                 code = call.args.at("code").get<int>();
             call.resolver.resolve(nullptr);
             runtime.exit(code);
         }},
        {"restart",
         [](Runtime& runtime, const Call& call) {
             if (relaunch(runtime))
                 call.resolver.resolve(nullptr);
             else
                 call.resolver.reject("failed to start the program again");
         }},
    });
}

} // namespace korvex::framework
