#pragma once

#include <cstdint>

namespace korvex::vault {

/// Argon2id cost. Stored in every vault file, so a file keeps opening after the defaults change.
struct KdfLimits {
    std::uint32_t opsLimit = 0;
    std::uint64_t memLimit = 0;

    /// What new vaults use. See the comment in KdfLimits.cpp for the reasoning.
    static KdfLimits recommended();
    /// The cheapest limits libsodium accepts: for tests only, never for a real vault.
    static KdfLimits fastest();
    /// Bounds accepted from a file header: a forged header must not make us allocate gigabytes or spin for
    /// minutes before the authentication tag gets a chance to refuse it.
    bool acceptable() const;

    bool operator==(const KdfLimits&) const = default;
};

} // namespace korvex::vault
