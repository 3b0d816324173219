/*
 * Parses a minisign signature, given as file text or as Base64 of it, into algorithm, key id,
 * signature, trusted comment and global signature. fromFeed() settles which form it has and hands
 * plain text to fromFileText(), which checks the layout and lengths before filling the result. The
 * signatures are only parsed here, not verified against a key.
 */
#include "updater/MinisignSignature.h"

#include "updater/MinisignEncoding.h"

#include <cstring>

namespace korvex::updater {

namespace {

constexpr std::string_view kUntrustedPrefix = "untrusted comment:";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";
constexpr std::size_t kAlgorithmBytes = 2;
// Real signature files are a few hundred bytes; anything far larger is not one and is not worth decoding.
constexpr std::size_t kMaxTextBytes = 64 * 1024;

Unexpected<std::string> malformed(const std::string& why) {
    return Unexpected("signature is malformed: " + why);
}

} // namespace

Result<MinisignSignature> MinisignSignature::fromFeed(std::string_view text) {
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        return Unexpected(std::string("signature is missing"));
    }
    // Measured on the text as received, before decoding allocates a buffer for it.
    if (text.size() > kMaxTextBytes) {
        return malformed("too long");
    }
    // The colon and space in this prefix are outside the Base64 alphabet, so encoded text cannot
    // be mistaken for a plain file.
    if (text.starts_with(kUntrustedPrefix)) {
        return fromFileText(text);
    }
    const auto decoded = decodeBase64(text, true);
    if (!decoded) {
        return malformed("not Base64 text");
    }
    return fromFileText({reinterpret_cast<const char*>(decoded->data()), decoded->size()});
}

Result<MinisignSignature> MinisignSignature::fromFileText(std::string_view text) {
    const auto lines = minisignLines(text);
    // Expected order: untrusted comment, signature line, trusted comment, global signature.
    // Trailing empty lines are already gone, but an empty line in between shifts the count and is
    // refused.
    if (lines.size() != 4 || !lines[0].starts_with(kUntrustedPrefix) || !lines[2].starts_with(kTrustedPrefix)) {
        return malformed("not a minisign signature file");
    }
    const auto sigLine = decodeBase64(lines[1], false);
    // Algorithm, key id and signature must fill the line exactly, which keeps the copies below in
    // bounds.
    if (!sigLine || sigLine->size() != kAlgorithmBytes + MinisignPublicKey::kKeyIdBytes + kSignatureBytes) {
        return malformed("bad signature line");
    }
    const auto global = decodeBase64(lines[3], false);
    if (!global || global->size() != kSignatureBytes) {
        return malformed("bad global signature line");
    }

    MinisignSignature signature;
    const auto* bytes = sigLine->data();
    // Only the case of the second letter tells the two apart: "Ed" is legacy, "ED" prehashed.
    if (bytes[0] == 'E' && bytes[1] == 'd') {
        signature.m_algorithm = Algorithm::Legacy;
    } else if (bytes[0] == 'E' && bytes[1] == 'D') {
        signature.m_algorithm = Algorithm::Prehashed;
    } else {
        return malformed("unsupported signature algorithm");
    }
    std::memcpy(signature.m_keyId.data(), bytes + kAlgorithmBytes, MinisignPublicKey::kKeyIdBytes);
    std::memcpy(signature.m_signature.data(), bytes + kAlgorithmBytes + MinisignPublicKey::kKeyIdBytes,
                kSignatureBytes);
    // Copied without its prefix, because the line is a view into text that fromFeed() may free on
    // return.
    signature.m_trustedComment = std::string(lines[2].substr(kTrustedPrefix.size()));
    std::memcpy(signature.m_globalSignature.data(), global->data(), kSignatureBytes);
    return signature;
}

} // namespace korvex::updater
