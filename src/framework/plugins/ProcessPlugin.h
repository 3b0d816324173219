#pragma once

#include "../Plugin.h"

#include <QString>
#include <QStringList>

namespace korvex::framework {

/// Lets the web application end the program with a code, or start it anew (after an update).
class ProcessPlugin : public Plugin {
public:
    ProcessPlugin();
    std::string name() const override { return "process"; }
    std::optional<int> initialize(Runtime& runtime) override;

    /// Starts the program again and ends this process; false when the new process could not start.
    static bool relaunch(Runtime& runtime);

private:
    static QString s_program;
    static QStringList s_arguments;
};

} // namespace korvex::framework
