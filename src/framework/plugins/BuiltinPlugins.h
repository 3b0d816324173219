#pragma once

#include "../Plugin.h"

#include <memory>
#include <vector>

namespace korvex::framework {

class WebWindow;

/// The framework's own plugins: window, web view, app, path and event.
std::vector<std::unique_ptr<Plugin>> builtinPlugins();

/// The window an operation targets: the one named by the argument `label`, else the caller's own.
WebWindow* targetWindow(Runtime& runtime, const Call& call);

/// The argument `key` when it is a string, else the empty string.
std::string stringArg(const Call& call, const char* key);

} // namespace korvex::framework
