#pragma once

#include "common/Result.h"
#include "updater/MinisignPublicKey.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvex::updater {

// A minisign signature file (.minisig), four lines:
//   untrusted comment: <anything>
//   Base64( algorithm "Ed" (signs the file) or "ED" (signs BLAKE2b-512 of the file) + 8-byte key id + 64-byte sig )
//   trusted comment: <text>
//   Base64( 64-byte global signature over sig || text )
// Every error text contains "signature", which the update prompt classifies on.
class MinisignSignature {
public:
    enum class Algorithm {
        Legacy,    ///< "Ed": Ed25519 over the file itself
        Prehashed, ///< "ED": Ed25519 over the BLAKE2b-512 hash of the file (minisign's default)
    };
    static constexpr std::size_t kSignatureBytes = 64;
    using Bytes64 = std::array<std::uint8_t, kSignatureBytes>;

    /// A feed's "signature" value: Base64 text of the .minisig file. The file text itself is accepted as well.
    static Result<MinisignSignature> fromFeed(std::string_view text);
    static Result<MinisignSignature> fromFileText(std::string_view text);

    Algorithm algorithm() const noexcept { return m_algorithm; }
    const MinisignPublicKey::KeyId& keyId() const noexcept { return m_keyId; }
    const Bytes64& signature() const noexcept { return m_signature; }
    const std::string& trustedComment() const noexcept { return m_trustedComment; }
    const Bytes64& globalSignature() const noexcept { return m_globalSignature; }

private:
    Algorithm m_algorithm = Algorithm::Prehashed;
    MinisignPublicKey::KeyId m_keyId{};
    Bytes64 m_signature{};
    std::string m_trustedComment;
    Bytes64 m_globalSignature{};
};

} // namespace korvex::updater
