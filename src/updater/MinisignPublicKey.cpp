/*
 * Turns the text of a public key into its key id and key bytes. A setting is decoded once to see
 * whether it wraps a whole key file; both forms end in fromKeyLine(), which checks length and
 * algorithm before copying anything. Each failure becomes an error text built by unusable().
 */
#include "updater/MinisignPublicKey.h"

#include "updater/MinisignEncoding.h"

#include <cstdio>
#include <cstring>

namespace korvex::updater {

namespace {

constexpr std::string_view kUntrustedPrefix = "untrusted comment:";
constexpr std::size_t kAlgorithmBytes = 2;

Unexpected<std::string> unusable(const std::string& why) {
    return Unexpected("signature check impossible: the update public key " + why);
}

} // namespace

Result<MinisignPublicKey> MinisignPublicKey::fromSetting(std::string_view setting) {
    if (setting.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        return unusable("is empty");
    }
    const auto decoded = decodeBase64(setting, true);
    if (!decoded) {
        return unusable("is not Base64 text");
    }
    const std::string_view text(reinterpret_cast<const char*>(decoded->data()), decoded->size());
    // A bare key line is valid Base64 too, but decodes to binary starting with "Ed", so the prefix
    // tells the two forms apart.
    if (text.starts_with(kUntrustedPrefix)) {
        return fromFileText(text);
    }
    // Passes the original setting, not the decoded bytes, since fromKeyLine() decodes for itself.
    // It allows blanks only around the line, so a bare key wrapped inside is refused.
    return fromKeyLine(setting);
}

Result<MinisignPublicKey> MinisignPublicKey::fromFileText(std::string_view text) {
    const auto lines = minisignLines(text);
    if (lines.size() != 2 || !lines[0].starts_with(kUntrustedPrefix)) {
        return unusable("is not a minisign public key file");
    }
    return fromKeyLine(lines[1]);
}

Result<MinisignPublicKey> MinisignPublicKey::fromKeyLine(std::string_view line) {
    const auto bytes = decodeBase64(line, false);
    // 2 + 8 + 32 = 42 bytes exactly; the fixed offsets below rely on it.
    if (!bytes || bytes->size() != kAlgorithmBytes + kKeyIdBytes + kKeyBytes) {
        return unusable("is not a minisign key line");
    }
    if ((*bytes)[0] != 'E' || (*bytes)[1] != 'd') {
        return unusable("uses an unsupported algorithm");
    }
    MinisignPublicKey key;
    std::memcpy(key.m_keyId.data(), bytes->data() + kAlgorithmBytes, kKeyIdBytes);
    std::memcpy(key.m_key.data(), bytes->data() + kAlgorithmBytes + kKeyIdBytes, kKeyBytes);
    return key;
}

std::string MinisignPublicKey::keyIdText() const {
    std::string text;
    char digits[3];
    // Runs from the last byte to the first, as the id is little-endian: bytes 01 02 ... 08 print
    // as 0807060504030201. Testing before the decrement keeps the unsigned index from wrapping.
    for (std::size_t i = kKeyIdBytes; i-- > 0;) {
        std::snprintf(digits, sizeof digits, "%02X", m_keyId[i]);
        text += digits;
    }
    return text;
}

} // namespace korvex::updater
