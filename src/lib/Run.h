#pragma once

#include "framework/Runtime.h"

#include <QString>
#include <QStringList>

namespace korvex {

/// Starts the host and runs its event loop; returns the process exit code.
int run(int argc, char** argv);

/// A second start of the program brings the launcher back: unminimize, show, focus, in that order.
void focus_main_window(framework::Runtime& runtime, const QStringList& args, const QString& cwd);

} // namespace korvex
