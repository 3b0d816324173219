#pragma once

#include "CommandArgs.h"
#include "framework/CommandResult.h"

#include <functional>
#include <vector>

namespace korvex {

/// Where a command's body runs: in the main thread's event loop, or as a task of the worker pool (a body that
/// blocks for long, which would otherwise freeze every window).
enum class Runs { OnMainThread, OnWorker };

/// One row of the command table: the command's name as pages call it, the arguments it reads in order, where it
/// runs, and its body. A row without a body is a command this build does not carry: its arguments are still read
/// and checked, then it answers that it is not available.
struct CommandRow {
    using Body = std::function<framework::CommandResult(const CommandArgs&)>;

    const char* name;
    std::vector<CommandArg> args;
    Runs runs;
    Body body;
};

} // namespace korvex
