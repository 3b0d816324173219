#pragma once

#include <filesystem>

namespace korvex {

/// Deletes the vault snapshot in the application folder so a vault that no longer opens can start over.
/// True when no snapshot is left (also when there was none); the salt file is never touched.
bool reset_stronghold_vault(const std::filesystem::path& appFolder);

} // namespace korvex
