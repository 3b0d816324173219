#pragma once

#include <filesystem>

namespace korvex::vault {

/// Deletes the snapshot file "korvex-vault.hold" in `appFolder`, and nothing else: the salt file stays, so a fresh
/// vault keyed by the same password can be created next. True when no such file exists afterwards (including when
/// there was none to begin with), false when it could not be removed. A symbolic link in its place is removed
/// itself, never its target.
bool resetVaultFile(const std::filesystem::path& appFolder);

} // namespace korvex::vault
