#include "vault/KeyDerivation.h"

#include "vault/PrivateFolder.h"

#include <sodium.h>

#include <cstring>

namespace korvex::vault {

namespace {

// Argon2 in libsodium takes a 16-byte salt, while the salt file holds 32 bytes. Hashing all 32 bytes down keeps
// every bit of the file in play instead of silently ignoring half of it; the context string separates this use
// of the salt from any other the file might ever have.
constexpr char kSaltContext[] = "korvex vault salt v1";

Unexpected<VaultError> fail(VaultError::Code code, std::string message) {
    return Unexpected(VaultError{code, std::move(message)});
}

} // namespace

Result<KeyDerivation::Salt, VaultError> KeyDerivation::loadOrCreateSalt(const PrivateFolder& folder,
                                                                        const std::string& saltName) {
    if (sodium_init() < 0) {
        return fail(VaultError::Code::KeyDerivationFailed, "libsodium could not start");
    }
    // Two attempts: a concurrent first start may create the file between our read and our create.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto existing = folder.readFile(saltName, kSaltBytes);
        if (!existing && existing.error().code == VaultError::Code::BadFormat) {
            return fail(VaultError::Code::SaltInvalid, "the salt file " + saltName + " is too large");
        }
        if (!existing) {
            return Unexpected(std::move(existing).error());
        }
        if (existing->has_value()) {
            const auto& bytes = **existing;
            if (bytes.size() != kSaltBytes) {
                return fail(VaultError::Code::SaltInvalid,
                            "the salt file " + saltName + " does not hold " + std::to_string(kSaltBytes) + " bytes");
            }
            Salt salt{};
            std::memcpy(salt.data(), bytes.data(), kSaltBytes);
            return salt;
        }
        Salt fresh{};
        randombytes_buf(fresh.data(), fresh.size());
        auto created = folder.createFileOnce(saltName, fresh);
        if (!created) {
            return Unexpected(std::move(created).error());
        }
        if (*created) {
            return fresh;
        }
    }
    return fail(VaultError::Code::SaltInvalid, "the salt file " + saltName + " keeps changing");
}

Result<SecureBuffer, VaultError> KeyDerivation::deriveKey(std::string_view password, const Salt& salt,
                                                          KdfLimits limits) {
    if (!limits.acceptable()) {
        return fail(VaultError::Code::KeyDerivationFailed, "key derivation limits out of range");
    }
    if (password.size() > crypto_pwhash_argon2id_PASSWD_MAX) {
        return fail(VaultError::Code::InvalidArgument, "the password is too long");
    }
    unsigned char argonSalt[crypto_pwhash_argon2id_SALTBYTES];
    crypto_generichash(argonSalt, sizeof argonSalt, salt.data(), salt.size(),
                       reinterpret_cast<const unsigned char*>(kSaltContext), sizeof kSaltContext - 1);

    auto passwordCopy = SecureBuffer::copyOf({reinterpret_cast<const std::uint8_t*>(password.data()), password.size()});
    auto key = SecureBuffer::allocate(kKeyBytes);
    if (!passwordCopy || !key) {
        return fail(VaultError::Code::OutOfMemory, "cannot allocate guarded memory");
    }
    int rc = 0;
    {
        auto pw = passwordCopy->read();
        auto out = key->write();
        // An empty password gives an empty span whose data() may be null; Argon2 wants a valid pointer.
        static const char kNothing = 0;
        const char* passwordBytes = pw.bytes().empty() ? &kNothing : reinterpret_cast<const char*>(pw.bytes().data());
        rc = crypto_pwhash(out.bytes().data(), out.bytes().size(), passwordBytes, pw.bytes().size(), argonSalt,
                           limits.opsLimit, static_cast<std::size_t>(limits.memLimit), crypto_pwhash_ALG_ARGON2ID13);
    }
    if (rc != 0) {
        return fail(VaultError::Code::KeyDerivationFailed, "key derivation failed (out of memory?)");
    }
    return std::move(*key);
}

} // namespace korvex::vault
