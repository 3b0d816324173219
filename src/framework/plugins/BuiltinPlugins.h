#pragma once

#include "../Plugin.h"

#include <memory>
#include <vector>

namespace korvex::framework {

class WebWindow;

/// Window controls for frameless windows and read-only window queries.
class WindowPlugin : public Plugin {
public:
    std::string name() const override { return "window"; }
    bool invoke(Runtime& runtime, const std::string& operation, const Call& call) override;
};

/// Creating, listing and closing web-view windows from a page.
class WebviewPlugin : public Plugin {
public:
    std::string name() const override { return "webview"; }
    bool invoke(Runtime& runtime, const std::string& operation, const Call& call) override;
};

/// Product identity: version, name, identifier.
class AppPlugin : public Plugin {
public:
    std::string name() const override { return "app"; }
    bool invoke(Runtime& runtime, const std::string& operation, const Call& call) override;
};

/// Well-known folders and path arithmetic.
class PathPlugin : public Plugin {
public:
    std::string name() const override { return "path"; }
    bool invoke(Runtime& runtime, const std::string& operation, const Call& call) override;
};

/// Events between windows; listening is done by the page script itself.
class EventPlugin : public Plugin {
public:
    std::string name() const override { return "event"; }
    bool invoke(Runtime& runtime, const std::string& operation, const Call& call) override;
};

std::vector<std::unique_ptr<Plugin>> builtinPlugins();

/// The window an operation targets: the one named by the argument `label`, else the caller's own.
WebWindow* targetWindow(Runtime& runtime, const Call& call);

} // namespace korvex::framework
