#pragma once

#include "common/Result.h"
#include "vault/KeyDerivation.h"
#include "vault/SecureBuffer.h"
#include "vault/VaultError.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace korvex::vault {

// The vault file: a fixed header followed by the XChaCha20-Poly1305 ciphertext of the encoded plaintext.
//
//   offset  size  field
//        0     4  magic "KVXV"
//        4     1  format version (1)
//        5     4  Argon2id ops limit, little-endian
//        9     8  Argon2id memory limit in bytes, little-endian
//       17    24  random nonce, fresh for every save
//       41     …  ciphertext with its 16-byte tag
//
// The whole header is the associated data, so changing any header byte (the limits included) fails authentication
// exactly like a wrong password does. A random 24-byte nonce per save is safe for any realistic number of saves.
class SnapshotEnvelope {
public:
    static constexpr std::uint8_t kVersion = 1;
    static constexpr std::size_t kNonceBytes = 24;
    static constexpr std::size_t kHeaderBytes = 4 + 1 + 4 + 8 + kNonceBytes;
    static constexpr std::size_t kTagBytes = 16;

    struct Header {
        KdfLimits limits;
        std::array<std::uint8_t, kNonceBytes> nonce{};
    };

    /// Checks magic, version and limits before any key is derived, so a file that is plainly not ours is refused
    /// without touching the salt or spending Argon2 time on it.
    static Result<Header, VaultError> readHeader(std::span<const std::uint8_t> file);

    static Result<std::vector<std::uint8_t>, VaultError> seal(const SecureBuffer& plaintext, const SecureBuffer& key,
                                                              KdfLimits limits);

    static Result<SecureBuffer, VaultError> open(std::span<const std::uint8_t> file, const SecureBuffer& key);
};

} // namespace korvex::vault
