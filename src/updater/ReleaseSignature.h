#pragma once

#include "common/Result.h"
#include "updater/MinisignPublicKey.h"
#include "updater/MinisignSignature.h"
#include "updater/Version.h"

#include <string>
#include <string_view>

namespace korvex::updater {

// A package's signature says which release it is: its trusted comment (covered by the global signature) carries
// `version:<version>` and `file:<file name>` fields, separated by tabs or spaces like minisign's own comment fields:
//   minisign -S -m korvex-1.8.0.tar.gz -t "version:1.8.0 file:korvex-1.8.0.tar.gz"
// Without that, any package ever signed could be offered again under a newer version number and installed.
struct SignedRelease {
    std::string version; ///< as written in the comment
    std::string file;
};

/// The release a trusted comment names; an error when a field is missing, empty or given twice.
Result<SignedRelease> signedReleaseOf(std::string_view trustedComment);

/// Everything that can be checked before the download: the signer (algorithm, key id, global signature) and that
/// the signature names the offered version and the file the package is fetched as. Every error text contains
/// "signature", which the update prompt classifies on.
Result<void> checkReleaseSignature(const MinisignPublicKey& key, const MinisignSignature& signature,
                                   const Version& offered, std::string_view fileName);

} // namespace korvex::updater
