#pragma once

#include "common/Result.h"
#include "updater/MinisignPublicKey.h"
#include "updater/MinisignSignature.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

namespace korvex::updater {

// Checks a downloaded package against its minisign signature: the key id must be the configured key's, the
// signature must cover the package (hashed first for "ED" signatures), and the global signature must cover the
// signature and its trusted comment. Data can be fed in chunks as it arrives; a prehashed signature then needs no
// copy of the package, a legacy one keeps it until finish().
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

    static Result<void> verify(const MinisignPublicKey& key, const MinisignSignature& signature,
                               std::span<const std::uint8_t> data);
    static Result<void> verifyFile(const MinisignPublicKey& key, const MinisignSignature& signature,
                                   const std::filesystem::path& file);

private:
    struct HashState;

    MinisignPublicKey m_key;
    MinisignSignature m_signature;
    std::unique_ptr<HashState> m_hash; ///< prehashed signatures
    std::vector<std::uint8_t> m_data;  ///< legacy signatures
    bool m_finished = false;
};

} // namespace korvex::updater
