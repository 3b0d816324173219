#pragma once

#include "common/Result.h"
#include "vault/KdfLimits.h"
#include "vault/SecureBuffer.h"
#include "vault/VaultError.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvex::vault {

class PrivateFolder;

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
