#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace korvex {

inline constexpr const char* kAppIdentifier = "com.korvex.desktop";
inline constexpr const char* kSaltFileName = "korvex-stronghold-salt.txt";
inline constexpr const char* kVaultFileName = "korvex-vault.hold";

/// Reads an environment variable; injectable so tests can resolve folders without touching the process.
using EnvReader = std::function<std::optional<std::string>(const char*)>;
EnvReader processEnvironment();

/// True when the process runs as Linux's root, whom Chromium's sandbox refuses; Windows has no such account.
bool runsAsSuperuser();

/// The per-user local application-data base: LOCALAPPDATA when set, else the platform's own per-user data
/// folder (Windows: the known folder, then the user's own temporary folder). Never a shared temporary folder
/// such as /tmp, where another user could create the folder first. Nothing when no such folder is named at all.
std::optional<std::filesystem::path> localAppDataBase(const EnvReader& env = processEnvironment());

/// The application's folder under that base. This one resolver serves start-up, the path interface and
/// the vault reset, so they always agree.
inline std::optional<std::filesystem::path> appFolder(const EnvReader& env = processEnvironment()) {
    auto base = localAppDataBase(env);
    if (!base)
        return std::nullopt;
    return *base / kAppIdentifier;
}

/// Creates the folder (owner-only) with missing parents; false when it could not be made.
bool ensureAppFolder(const std::filesystem::path& folder);

/// The single-instance server's name: one per user and login session (on Linux a socket in a private per-user
/// runtime folder, on Windows a pipe name carrying the user and the logon session).
std::string instanceServerName(const EnvReader& env = processEnvironment());

/// The lock file that serialises start-up beside that server, in a place only the user writes.
std::string instanceLockFile(const EnvReader& env = processEnvironment());

} // namespace korvex
