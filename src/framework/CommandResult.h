#pragma once

#include "Invoke.h"

#include <string>

namespace korvex::framework {

/// A command body's outcome: a JSON value, or the error text the page receives unchanged. Errors stay values inside
/// the host and become rejections only at the bridge.
struct CommandResult {
    bool ok = true;
    Json value;
    std::string error;

    static CommandResult success(Json v) { return {true, std::move(v), {}}; }
    static CommandResult failure(std::string e) { return {false, nullptr, std::move(e)}; }
};

} // namespace korvex::framework
