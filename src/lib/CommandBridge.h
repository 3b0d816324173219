#pragma once

#include "CommandRow.h"

#include <functional>
#include <vector>

namespace korvex {

/// The host's single entry for the web application's own commands: finds the call's row by its exact name, reads
/// the row's arguments, and runs its body where the row says, settling the call with the body's result.
class CommandBridge {
public:
    /// Runs a task on the worker pool.
    using Spawn = std::function<void(std::function<void()>)>;

    CommandBridge(std::vector<CommandRow> table, Spawn spawn);

    /// Handles one call; false when the name is not one of the commands (the framework then answers
    /// "Command … not found"). A command that runs on the worker pool takes the call over.
    bool handle(framework::Call& call) const;

    const std::vector<CommandRow>& table() const { return m_table; }

private:
    static void run(const CommandRow& row, const framework::Call& call);

    std::vector<CommandRow> m_table;
    Spawn m_spawn;
};

} // namespace korvex
