/*
 * Ties a signature to the release on offer, so that one made for another version or file is
 * refused. checkReleaseSignature() has MinisignVerifier judge the signer first, then takes the
 * version and file name that signedReleaseOf() reads from the trusted comment and compares both
 * with the offer. The package's bytes play no part here.
 */
#include "updater/ReleaseSignature.h"

#include "updater/MinisignVerifier.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace korvex::updater {

namespace {

Unexpected<std::string> unbound(const std::string& why) {
    return Unexpected("signature does not name this release: " + why);
}

} // namespace

// Fields may come in any order and unknown ones are skipped: "timestamp:1 file:korvex
// version:1.7.5" gives version "1.7.5" and file "korvex". A blank ends a value.
Result<SignedRelease> signedReleaseOf(std::string_view trustedComment) {
    std::optional<std::string> version;
    std::optional<std::string> file;
    const std::pair<std::string_view, std::optional<std::string>*> fields[] = {{"version:", &version},
                                                                               {"file:", &file}};
    std::size_t at = 0;
    while (at < trustedComment.size()) {
        // At the last field find_first_of() gives npos, which min() cuts to the text's length;
        // `at` then passes the end and the loop stops.
        const auto end = std::min(trustedComment.find_first_of(" \t", at), trustedComment.size());
        const auto field = trustedComment.substr(at, end - at);
        at = end + 1;
        for (const auto& [name, slot] : fields) {
            if (!field.starts_with(name)) {
                continue;
            }
            // A repeated field is refused even when both values agree, so neither has to be
            // preferred.
            if (*slot) {
                return unbound("its trusted comment gives \"" + std::string(name) + "\" twice");
            }
            *slot = std::string(field.substr(name.size()));
        }
    }
    if (!version || version->empty()) {
        return unbound("its trusted comment has no \"version:\" field");
    }
    if (!file || file->empty()) {
        return unbound("its trusted comment has no \"file:\" field");
    }
    return SignedRelease{std::move(*version), std::move(*file)};
}

Result<void> checkReleaseSignature(const MinisignPublicKey& key, const MinisignSignature& signature,
                                   const Version& offered, std::string_view fileName) {
    // Must come first: until the global signature holds, nothing shows that the key's owner wrote
    // the comment.
    if (auto signer = MinisignVerifier::checkSigner(key, signature); !signer) {
        return signer;
    }
    const auto release = signedReleaseOf(signature.trustedComment());
    if (!release) {
        return Unexpected(release.error());
    }
    const auto version = Version::parse(release->version);
    if (!version || version->toString() != offered.toString()) {
        return unbound("it was made for version " + release->version + ", the feed offers " + offered.toString());
    }
    if (release->file != fileName) {
        return unbound("it was made for the file " + release->file + ", the feed offers " + std::string(fileName));
    }
    return {};
}

} // namespace korvex::updater
