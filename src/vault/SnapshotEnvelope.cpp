/*
 * Seals encoded contents into the bytes of a vault file and opens them again. seal writes the
 * header, then encrypts the plaintext behind it with that header as associated data. open has
 * readHeader check the layout, then decrypts into guarded memory and releases the result only if
 * the tag verifies. Neither derives a key: the caller passes one in, and readHeader gives it the
 * limits stored in the file.
 */
#include "vault/SnapshotEnvelope.h"

#include <sodium.h>

#include <cstring>

namespace korvex::vault {

namespace {

constexpr std::uint8_t kMagic[4] = {'K', 'V', 'X', 'V'};
constexpr std::size_t kVersionOffset = 4;
constexpr std::size_t kOpsOffset = 5;
constexpr std::size_t kMemOffset = 9;
constexpr std::size_t kNonceOffset = 17;
constexpr std::size_t kTagBytes = SnapshotEnvelope::kTagBytes;

// These tie the file layout to libsodium's sizes, so a mismatch stops the build instead of
// producing files that cannot be read.
static_assert(kTagBytes == crypto_aead_xchacha20poly1305_ietf_ABYTES);
static_assert(SnapshotEnvelope::kNonceBytes == crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
static_assert(KeyDerivation::kKeyBytes == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
static_assert(kNonceOffset + SnapshotEnvelope::kNonceBytes == SnapshotEnvelope::kHeaderBytes);

template <typename T> T readLittleEndian(const std::uint8_t* in) {
    T value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        // Widened to T before the shift, because the last byte of a 64-bit value moves up by 56
        // bits, more than an int holds.
        value |= static_cast<T>(in[i]) << (8 * i);
    }
    return value;
}

template <typename T> void writeLittleEndian(std::uint8_t* out, T value) {
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        out[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

Unexpected<VaultError> fail(VaultError::Code code, std::string message) {
    return Unexpected(VaultError{code, std::move(message)});
}

} // namespace

// Nothing read here is authenticated yet; a changed limit or nonce that still looks valid is
// noticed only when open checks the tag.
Result<SnapshotEnvelope::Header, VaultError> SnapshotEnvelope::readHeader(std::span<const std::uint8_t> file) {
    if (file.size() < sizeof kMagic || std::memcmp(file.data(), kMagic, sizeof kMagic) != 0) {
        return fail(VaultError::Code::BadFormat, "not a Korvex vault file");
    }
    if (file.size() <= kVersionOffset) {
        return fail(VaultError::Code::BadFormat, "the vault file is truncated");
    }
    // Checked before the full length, so a short file of another version is reported as
    // unsupported, not as truncated. The check above guarantees that this byte exists.
    if (file[kVersionOffset] != kVersion) {
        return fail(VaultError::Code::UnsupportedVersion,
                    "vault format version " + std::to_string(file[kVersionOffset]) + " is not supported");
    }
    // The smallest whole file is 41 + 16 = 57 bytes, an empty plaintext with its tag. open relies
    // on this minimum.
    if (file.size() < kHeaderBytes + kTagBytes) {
        return fail(VaultError::Code::BadFormat, "the vault file is truncated");
    }
    Header header;
    header.limits.opsLimit = readLittleEndian<std::uint32_t>(file.data() + kOpsOffset);
    header.limits.memLimit = readLittleEndian<std::uint64_t>(file.data() + kMemOffset);
    if (!header.limits.acceptable()) {
        return fail(VaultError::Code::BadFormat, "the vault file names unsupported key derivation limits");
    }
    std::memcpy(header.nonce.data(), file.data() + kNonceOffset, kNonceBytes);
    return header;
}

// The limits are only recorded in the header. They must be the ones the key was derived with, or
// deriving from the file later gives a different key.
Result<std::vector<std::uint8_t>, VaultError> SnapshotEnvelope::seal(const SecureBuffer& plaintext,
                                                                     const SecureBuffer& key, KdfLimits limits) {
    if (sodium_init() < 0) {
        return fail(VaultError::Code::Io, "libsodium could not start");
    }
    if (key.size() != KeyDerivation::kKeyBytes || !limits.acceptable()) {
        return fail(VaultError::Code::InvalidArgument, "the vault key is not usable");
    }
    // A 25-byte plaintext gives 41 + 25 + 16 = 82 bytes.
    std::vector<std::uint8_t> file(kHeaderBytes + plaintext.size() + kTagBytes);
    std::memcpy(file.data(), kMagic, sizeof kMagic);
    file[kVersionOffset] = kVersion;
    writeLittleEndian(file.data() + kOpsOffset, limits.opsLimit);
    writeLittleEndian(file.data() + kMemOffset, limits.memLimit);
    // The header has to be complete, nonce included, before the encryption below, which
    // authenticates all 41 bytes as they stand.
    randombytes_buf(file.data() + kNonceOffset, kNonceBytes);

    unsigned long long written = 0;
    auto in = plaintext.read();
    auto k = key.read();
    crypto_aead_xchacha20poly1305_ietf_encrypt(file.data() + kHeaderBytes, &written, in.bytes().data(),
                                               in.bytes().size(), file.data(), kHeaderBytes, nullptr,
                                               file.data() + kNonceOffset, k.bytes().data());
    file.resize(kHeaderBytes + written);
    return file;
}

Result<SecureBuffer, VaultError> SnapshotEnvelope::open(std::span<const std::uint8_t> file, const SecureBuffer& key) {
    auto header = readHeader(file);
    if (!header) {
        return Unexpected(std::move(header).error());
    }
    if (key.size() != KeyDerivation::kKeyBytes) {
        return fail(VaultError::Code::InvalidArgument, "the vault key is not usable");
    }
    const auto ciphertext = file.subspan(kHeaderBytes);
    // Cannot wrap below zero: readHeader has already refused files without room for the header and
    // a tag.
    auto plaintext = SecureBuffer::allocate(ciphertext.size() - kTagBytes);
    if (!plaintext) {
        return fail(VaultError::Code::OutOfMemory, "cannot allocate guarded memory");
    }
    int rc = 0;
    {
        // Both views close with this block, before the plaintext is moved out or, on failure,
        // destroyed and wiped.
        auto out = plaintext->write();
        auto k = key.read();
        unsigned long long produced = 0;
        // An empty plaintext still needs a writable pointer for libsodium's output argument.
        std::uint8_t scratch = 0;
        std::uint8_t* target = out.bytes().empty() ? &scratch : out.bytes().data();
        rc = crypto_aead_xchacha20poly1305_ietf_decrypt(target, &produced, nullptr, ciphertext.data(),
                                                        ciphertext.size(), file.data(), kHeaderBytes,
                                                        header->nonce.data(), k.bytes().data());
    }
    // The tag check cannot tell a wrong key from altered bytes, so both end in the same error.
    if (rc != 0) {
        return fail(VaultError::Code::DecryptionFailed, "the vault cannot be opened: wrong password or a damaged file");
    }
    return std::move(*plaintext);
}

} // namespace korvex::vault
