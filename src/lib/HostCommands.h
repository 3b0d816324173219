#pragma once

#include "CommandRow.h"

#include <vector>

namespace korvex {

/// This host's commands, one row each.
const std::vector<CommandRow>& hostCommands();

} // namespace korvex
