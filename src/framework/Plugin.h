#pragma once

#include "Invoke.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korvex::framework {

class Runtime;

/// A unit of host functionality reachable from pages as "plugin:<name>|<operation>". Its operations are a table:
/// what a page may be granted is exactly what the table holds.
class Plugin {
public:
    /// One operation: its name as pages call it, and its body, which settles the call.
    struct Operation {
        std::string name;
        std::function<void(Runtime&, const Call&)> run;
    };

    virtual ~Plugin() = default;
    virtual std::string name() const = 0;

    /// Runs once, in registration order, after the application object exists and before any window.
    /// Returning an exit code ends the process with it before a window opens.
    virtual std::optional<int> initialize(Runtime&) { return std::nullopt; }

    /// A window's page lost its document (reloaded, navigated, its renderer died, or the window closed): whatever
    /// the plugin holds for that document goes with it.
    virtual void documentEnded(Runtime&, const std::string& windowLabel) { (void)windowLabel; }

    const std::vector<Operation>& operations() const { return m_operations; }

    /// Runs the named operation; false when the plugin has none by that name.
    bool invoke(Runtime& runtime, const std::string& operation, const Call& call) const {
        for (const auto& op : m_operations) {
            if (op.name == operation) {
                op.run(runtime, call);
                return true;
            }
        }
        return false;
    }

protected:
    void setOperations(std::vector<Operation> operations) { m_operations = std::move(operations); }

private:
    std::vector<Operation> m_operations;
};

} // namespace korvex::framework
