#pragma once

#include "common/Result.h"
#include "vault/KeyDerivation.h"
#include "vault/SecureBuffer.h"
#include "vault/VaultError.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace korvex::vault {

inline constexpr std::string_view kSnapshotFileName = "korvex-vault.hold";
inline constexpr std::string_view kSaltFileName = "korvex-stronghold-salt.txt";

/// Largest vault file we read, and so the largest we agree to write: saving something we could not open again
/// would lose it.
inline constexpr std::size_t kMaxSnapshotBytes = 64 * 1024 * 1024;

// An encrypted snapshot of clients, each with a store of records (string key -> bytes), as the launcher page uses it:
// load a snapshot with a password, load or create a client, get / insert / remove records, save.
//
// Everything lives in memory between load() and save(); only save() writes, and only atomically. A failed load()
// leaves the vault as it was, so a wrong password can never lead to the file being overwritten.
//
// load() runs Argon2 (about 0.1 s and 64 MiB with the recommended limits): call it off the UI thread. The class is
// not thread-safe; one owner thread serialises all calls.
class Vault {
public:
    /// `appFolder` is the only folder a snapshot may live in; `saltFile` must be inside it as well.
    Vault(std::filesystem::path appFolder, std::filesystem::path saltFile, KdfLimits limits = KdfLimits::recommended());
    ~Vault();
    Vault(Vault&&) noexcept;
    Vault& operator=(Vault&&) noexcept;

    /// Opens the snapshot at `snapshotPath`, or starts an empty vault in memory when no file exists there yet. In
    /// both cases the key is derived now, which creates the salt file on first use.
    Result<void, VaultError> load(const std::filesystem::path& snapshotPath, std::string_view password);
    bool isLoaded() const noexcept;

    /// Fails with ClientNotFound when the snapshot has no such client.
    Result<void, VaultError> loadClient(std::string_view name);
    /// Fails with ClientExists rather than replacing a client that already holds records.
    Result<void, VaultError> createClient(std::string_view name);

    /// nullopt when the client has no record under `key`. The copy lives in guarded memory as well.
    Result<std::optional<SecureBuffer>, VaultError> get(std::string_view client, std::string_view key) const;
    Result<void, VaultError> insert(std::string_view client, std::string_view key, std::span<const std::uint8_t> value);
    /// Removing a record that does not exist succeeds.
    Result<void, VaultError> remove(std::string_view client, std::string_view key);

    /// Writes the whole snapshot to the file given to load(), replacing it atomically.
    Result<void, VaultError> save();

private:
    struct Opened;

    std::filesystem::path m_appFolder;
    std::filesystem::path m_saltFile;
    KdfLimits m_newVaultLimits;
    std::unique_ptr<Opened> m_opened;
};

} // namespace korvex::vault
