/*
 * Runs a package through an unkeyed BLAKE2b hash and checks an Ed25519 signature over the digest,
 * both with libsodium. The constructor opens the hash, update() feeds it, and finish() judges the
 * signer through checkSigner() before it closes the hash and tests the digest. verify() and
 * verifyFile() run that same sequence over a buffer or a file. Chunks may have any size but must
 * come in package order, since the digest depends on it.
 */
#include "updater/MinisignVerifier.h"

#include <sodium.h>

#include <fstream>
#include <vector>

namespace korvex::updater {

namespace {

Unexpected<std::string> failed(const std::string& why) {
    return Unexpected("signature verification failed: " + why);
}

} // namespace

struct MinisignVerifier::HashState {
    crypto_generichash_state state;
};

// sodium_init() answers 1 when the library is already set up, hence >= 0. If it fails, or the
// signature is a legacy one, m_hash stays null: update() then ignores its input and the error
// comes out of finish().
MinisignVerifier::MinisignVerifier(MinisignPublicKey key, MinisignSignature signature)
    : m_key(std::move(key)), m_signature(std::move(signature)) {
    if (sodium_init() >= 0 && m_signature.algorithm() == MinisignSignature::Algorithm::Prehashed) {
        m_hash = std::make_unique<HashState>();
        // The output length is part of what BLAKE2b hashes, so the 64 bytes asked for here must
        // match finish(); a shorter length would give an unrelated digest, not a cut-off one.
        crypto_generichash_init(&m_hash->state, nullptr, 0, crypto_generichash_BYTES_MAX);
    }
}

// Defaulted here, not in the header, because unique_ptr needs the complete HashState to delete it.
MinisignVerifier::~MinisignVerifier() = default;
MinisignVerifier::MinisignVerifier(MinisignVerifier&&) noexcept = default;
MinisignVerifier& MinisignVerifier::operator=(MinisignVerifier&&) noexcept = default;

void MinisignVerifier::update(std::span<const std::uint8_t> chunk) {
    if (m_finished || chunk.empty() || !m_hash) {
        return;
    }
    crypto_generichash_update(&m_hash->state, chunk.data(), chunk.size());
}

Result<void> MinisignVerifier::checkSigner(const MinisignPublicKey& key, const MinisignSignature& signature) {
    if (sodium_init() < 0) {
        return failed("libsodium could not start");
    }
    if (signature.algorithm() != MinisignSignature::Algorithm::Prehashed) {
        return failed("legacy (not pre-hashed) signatures are not accepted; sign the package with minisign's "
                      "default pre-hashed algorithm");
    }
    if (signature.keyId() != key.keyId()) {
        return failed("key id mismatch: the package was signed with another key than the configured one");
    }
    // The trusted comment is covered only by the global signature; checking it keeps the comment, which names the
    // release, from being swapped.
    const auto& sig = signature.signature();
    const auto& comment = signature.trustedComment();
    // The signed message is the 64 signature bytes directly followed by the comment: a 20-byte
    // comment makes 84 bytes.
    std::vector<std::uint8_t> signedComment(sig.begin(), sig.end());
    signedComment.insert(signedComment.end(), comment.begin(), comment.end());
    if (crypto_sign_verify_detached(signature.globalSignature().data(), signedComment.data(), signedComment.size(),
                                    key.key().data()) != 0) {
        return failed("the trusted comment does not match its global signature");
    }
    return {};
}

Result<void> MinisignVerifier::finish() {
    if (m_finished) {
        return failed("the verifier was already used");
    }
    // Set before the checks, so a failed verdict uses the verifier up too; the hash state cannot
    // be finalised twice.
    m_finished = true;
    if (auto signer = checkSigner(m_key, m_signature); !signer) {
        return signer;
    }
    if (!m_hash) {
        return failed("libsodium could not start");
    }
    unsigned char digest[crypto_generichash_BYTES_MAX];
    crypto_generichash_final(&m_hash->state, digest, sizeof digest);
    if (crypto_sign_verify_detached(m_signature.signature().data(), digest, sizeof digest, m_key.key().data()) != 0) {
        return failed("the package does not match its signature");
    }
    return {};
}

Result<void> MinisignVerifier::verify(const MinisignPublicKey& key, const MinisignSignature& signature,
                                      std::span<const std::uint8_t> data) {
    MinisignVerifier verifier(key, signature);
    verifier.update(data);
    return verifier.finish();
}

Result<void> MinisignVerifier::verifyFile(const MinisignPublicKey& key, const MinisignSignature& signature,
                                          const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return failed("cannot read the package " + file.filename().string());
    }
    MinisignVerifier verifier(key, signature);
    std::vector<char> chunk(64 * 1024);
    // The last, short read ends the loop, yet its bytes still count: a 100 KiB file gives 65536
    // and then 36864 bytes.
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        verifier.update({reinterpret_cast<const std::uint8_t*>(chunk.data()), got});
    }
    // End of file and a read error both end the loop; without this test an I/O error would be
    // reported as a package mismatch.
    if (in.bad()) {
        return failed("cannot read the package " + file.filename().string());
    }
    return verifier.finish();
}

} // namespace korvex::updater
