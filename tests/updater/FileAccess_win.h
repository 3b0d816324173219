#pragma once

// Who may use a file, by its security descriptor as the system reports it.

#include "support/FileSecurity_win.h"

#include <filesystem>

namespace korvex::test {

inline bool onlyTheOwnerCanOpen(const std::filesystem::path& file) {
    const Security security = securityOf(file);
    return security.read && security.nobodyElse;
}

/// The program takes the permissions of the folder it lies in, as every program installed there.
inline bool everyoneCanRun(const std::filesystem::path& file) {
    const Security security = securityOf(file);
    return security.read && !security.protectedDacl;
}

} // namespace korvex::test
