#pragma once

#include "common/Result.h"
#include "vault/SecureBuffer.h"
#include "vault/VaultError.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvex::vault {

class PrivateFolder;

/// Argon2id cost. Stored in every vault file, so a file keeps opening after the defaults change.
struct KdfLimits {
    std::uint32_t opsLimit = 0;
    std::uint64_t memLimit = 0;

    /// What new vaults use. See the comment in KeyDerivation.cpp for the reasoning.
    static KdfLimits recommended();
    /// The cheapest limits libsodium accepts: for tests only, never for a real vault.
    static KdfLimits fastest();
    /// Bounds accepted from a file header: a forged header must not make us allocate gigabytes or spin for
    /// minutes before the authentication tag gets a chance to refuse it.
    bool acceptable() const;

    bool operator==(const KdfLimits&) const = default;
};

class KeyDerivation {
public:
    static constexpr std::size_t kSaltBytes = 32;
    static constexpr std::size_t kKeyBytes = 32;
    using Salt = std::array<std::uint8_t, kSaltBytes>;

    /// Reads the salt file `saltName` in `folder`; the first time, creates it with fresh random bytes. A salt file
    /// of any other length is an error and is left untouched: replacing it would lock every existing vault.
    static Result<Salt, VaultError> loadOrCreateSalt(const PrivateFolder& folder, const std::string& saltName);

    /// Derives the vault key. The password is copied into guarded memory for the duration of the hash.
    static Result<SecureBuffer, VaultError> deriveKey(std::string_view password, const Salt& salt, KdfLimits limits);
};

} // namespace korvex::vault
