#include "vault/KdfLimits.h"

#include <sodium.h>

namespace korvex::vault {

namespace {
// Limits read from a file may go up to libsodium's "moderate" preset, leaving room to raise our own cost later, and
// no further: this caps what a forged header can make us spend before the authentication tag refuses it.
constexpr std::uint32_t kMaxOpsLimit = 8;
constexpr std::uint64_t kMaxMemLimit = 256ULL * 1024 * 1024;
} // namespace

// RFC 9106's second recommended Argon2id setting: 3 passes over 64 MiB. The key is derived once when the launcher
// opens the vault, which costs about 0.13 s here; libsodium's "moderate" preset (256 MiB) quadruples both time and
// a transient memory peak that would come on top of a ~300 MiB web-view process. The password is the browser
// visitor id, whose strength does not improve with a costlier hash beyond this point.
KdfLimits KdfLimits::recommended() {
    return {3, 64ULL * 1024 * 1024};
}

KdfLimits KdfLimits::fastest() {
    return {crypto_pwhash_argon2id_OPSLIMIT_MIN, crypto_pwhash_argon2id_MEMLIMIT_MIN};
}

bool KdfLimits::acceptable() const {
    return opsLimit >= crypto_pwhash_argon2id_OPSLIMIT_MIN && opsLimit <= kMaxOpsLimit &&
           memLimit >= crypto_pwhash_argon2id_MEMLIMIT_MIN && memLimit <= kMaxMemLimit;
}

} // namespace korvex::vault
