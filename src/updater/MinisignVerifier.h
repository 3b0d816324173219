#pragma once

#include "common/Result.h"
#include "updater/MinisignPublicKey.h"
#include "updater/MinisignSignature.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

namespace korvex::updater {

// Checks a downloaded package against its minisign signature: the key id must be the configured key's, the
// signature must cover the BLAKE2b-512 hash of the package, and the global signature must cover the signature and
// its trusted comment. Data is fed in chunks as it arrives and never kept. Legacy ("Ed") signatures sign the whole
// package at once, so checking one would mean holding the package in memory: they are not accepted.
//
// Every error text contains "signature", which the update prompt classifies on.
class MinisignVerifier {
public:
    MinisignVerifier(MinisignPublicKey key, MinisignSignature signature);
    ~MinisignVerifier();
    MinisignVerifier(MinisignVerifier&&) noexcept;
    MinisignVerifier& operator=(MinisignVerifier&&) noexcept;

    void update(std::span<const std::uint8_t> chunk);
    /// The verdict over everything passed to update(); callable once.
    Result<void> finish();

    /// What can be judged before a byte of the package is fetched: the algorithm, the key id, and the global
    /// signature over the signature and its trusted comment.
    static Result<void> checkSigner(const MinisignPublicKey& key, const MinisignSignature& signature);

    static Result<void> verify(const MinisignPublicKey& key, const MinisignSignature& signature,
                               std::span<const std::uint8_t> data);
    static Result<void> verifyFile(const MinisignPublicKey& key, const MinisignSignature& signature,
                                   const std::filesystem::path& file);

private:
    struct HashState;

    MinisignPublicKey m_key;
    MinisignSignature m_signature;
    std::unique_ptr<HashState> m_hash;
    bool m_finished = false;
};

} // namespace korvex::updater
