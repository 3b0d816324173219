#include "updater/MinisignVerifier.h"

#include <sodium.h>

#include <fstream>

namespace korvex::updater {

namespace {

Unexpected<std::string> failed(const std::string& why) {
    return Unexpected("signature verification failed: " + why);
}

} // namespace

struct MinisignVerifier::HashState {
    crypto_generichash_state state;
};

MinisignVerifier::MinisignVerifier(MinisignPublicKey key, MinisignSignature signature)
    : m_key(std::move(key)), m_signature(std::move(signature)) {
    if (sodium_init() >= 0 && m_signature.algorithm() == MinisignSignature::Algorithm::Prehashed) {
        m_hash = std::make_unique<HashState>();
        crypto_generichash_init(&m_hash->state, nullptr, 0, crypto_generichash_BYTES_MAX);
    }
}

MinisignVerifier::~MinisignVerifier() = default;
MinisignVerifier::MinisignVerifier(MinisignVerifier&&) noexcept = default;
MinisignVerifier& MinisignVerifier::operator=(MinisignVerifier&&) noexcept = default;

void MinisignVerifier::update(std::span<const std::uint8_t> chunk) {
    if (m_finished || chunk.empty()) {
        return;
    }
    if (m_hash) {
        crypto_generichash_update(&m_hash->state, chunk.data(), chunk.size());
    } else {
        m_data.insert(m_data.end(), chunk.begin(), chunk.end());
    }
}

Result<void> MinisignVerifier::finish() {
    if (m_finished) {
        return failed("the verifier was already used");
    }
    m_finished = true;
    if (sodium_init() < 0) {
        return failed("libsodium could not start");
    }
    if (m_signature.keyId() != m_key.keyId()) {
        return failed("key id mismatch: the package was signed with another key than the configured one");
    }

    const auto& sig = m_signature.signature();
    int rc = 0;
    if (m_signature.algorithm() == MinisignSignature::Algorithm::Prehashed) {
        if (!m_hash) {
            return failed("libsodium could not start");
        }
        unsigned char digest[crypto_generichash_BYTES_MAX];
        crypto_generichash_final(&m_hash->state, digest, sizeof digest);
        rc = crypto_sign_verify_detached(sig.data(), digest, sizeof digest, m_key.key().data());
    } else {
        rc = crypto_sign_verify_detached(sig.data(), m_data.data(), m_data.size(), m_key.key().data());
        std::vector<std::uint8_t>().swap(m_data);
    }
    if (rc != 0) {
        return failed("the package does not match its signature");
    }

    // The trusted comment is covered only by the global signature; checking it keeps the comment from being
    // swapped, which minisign users rely on (it names the file and the signing time).
    const auto& comment = m_signature.trustedComment();
    std::vector<std::uint8_t> signedComment(sig.begin(), sig.end());
    signedComment.insert(signedComment.end(), comment.begin(), comment.end());
    if (crypto_sign_verify_detached(m_signature.globalSignature().data(), signedComment.data(), signedComment.size(),
                                    m_key.key().data()) != 0) {
        return failed("the trusted comment does not match its global signature");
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
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        verifier.update({reinterpret_cast<const std::uint8_t*>(chunk.data()), got});
    }
    if (in.bad()) {
        return failed("cannot read the package " + file.filename().string());
    }
    return verifier.finish();
}

} // namespace korvex::updater
