#include "CommandBridge.h"

namespace korvex {

CommandBridge::CommandBridge(std::vector<CommandRow> table, Spawn spawn)
    : m_table(std::move(table)), m_spawn(std::move(spawn)) {}

bool CommandBridge::handle(framework::Call& call) const {
    for (const auto& row : m_table) {
        // Exact, case-sensitive match: "Set_Keep_Awake" is not a command.
        if (call.command != row.name)
            continue;
        if (row.runs == Runs::OnWorker && m_spawn) {
            // The task owns its row and the whole call, arguments and resolver (moved rather than copied: a copy of
            // the arguments walks them recursively), reads its arguments itself and settles the call when done. It
            // may still run while the application winds down, after the bridge is gone.
            m_spawn([row, call = std::move(call)] { run(row, call); });
        } else {
            run(row, call);
        }
        return true;
    }
    return false;
}

void CommandBridge::run(const CommandRow& row, const framework::Call& call) {
    const auto args = CommandArgs::read(row.args, call);
    if (!args)
        return;
    if (!row.body) {
        call.resolver.reject("command " + std::string(row.name) + " is not available in this build");
        return;
    }
    const framework::CommandResult result = row.body(*args);
    if (result.ok)
        call.resolver.resolve(result.value);
    else
        call.resolver.reject(result.error);
}

} // namespace korvex
