#pragma once

#include "common/Result.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvex::updater {

// An Ed25519 public key in minisign's format: the key line is Base64 of "Ed" + 8-byte key id + 32-byte key, under
// an "untrusted comment:" line. Every error text contains "signature", which the update prompt classifies on.
class MinisignPublicKey {
public:
    static constexpr std::size_t kKeyIdBytes = 8;
    static constexpr std::size_t kKeyBytes = 32;
    using KeyId = std::array<std::uint8_t, kKeyIdBytes>;

    /// The updater's `pubkey` setting: Base64 text of a whole minisign public-key file. The bare key line (what
    /// `minisign -P` takes) is accepted as well.
    static Result<MinisignPublicKey> fromSetting(std::string_view setting);
    /// The text of a minisign public-key file.
    static Result<MinisignPublicKey> fromFileText(std::string_view text);

    const KeyId& keyId() const noexcept { return m_keyId; }
    const std::array<std::uint8_t, kKeyBytes>& key() const noexcept { return m_key; }
    /// The key id as minisign prints it (upper-case hex of the little-endian number).
    std::string keyIdText() const;

private:
    static Result<MinisignPublicKey> fromKeyLine(std::string_view line);

    KeyId m_keyId{};
    std::array<std::uint8_t, kKeyBytes> m_key{};
};

} // namespace korvex::updater
