#pragma once

#include "Invoke.h"

#include <optional>
#include <string>

namespace korvex::framework {

class Runtime;

/// A unit of host functionality reachable from pages as "plugin:<name>|<operation>".
class Plugin {
public:
    virtual ~Plugin() = default;
    virtual std::string name() const = 0;

    /// Runs once, in registration order, after the application object exists and before any window.
    /// Returning an exit code ends the process with it before a window opens.
    virtual std::optional<int> initialize(Runtime&) { return std::nullopt; }

    /// A window's page lost its document (reloaded, navigated, its renderer died, or the window closed): whatever
    /// the plugin holds for that document goes with it.
    virtual void documentEnded(Runtime&, const std::string& windowLabel) { (void)windowLabel; }

    /// Handles one granted operation; returns false when the operation is unknown to the plugin.
    virtual bool invoke(Runtime&, const std::string& operation, const Call& call) {
        (void)operation;
        (void)call;
        return false;
    }
};

} // namespace korvex::framework
