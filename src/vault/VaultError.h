#pragma once

#include <string>

namespace korvex::vault {

// Messages carry file names and reasons only: never a password, key, salt or stored value, because callers are
// free to log them or hand them to the page.
struct VaultError {
    enum class Code {
        NotLoaded,           ///< an operation needs a successful load() first
        InvalidArgument,     ///< empty password, empty client name, oversized value
        UnsafePath,          ///< outside the app folder, "..", a symbolic link, not a regular file
        Io,                  ///< the operating system refused a read, write, rename or sync
        SaltInvalid,         ///< the salt file exists but does not hold exactly 32 bytes
        KeyDerivationFailed, ///< Argon2 could not run (usually out of memory)
        BadFormat,           ///< not a vault file, truncated, or an inner record out of bounds
        UnsupportedVersion,  ///< a vault file written by a newer format version
        DecryptionFailed,    ///< wrong password, other salt, or a tampered file: indistinguishable by design
        ClientNotFound,
        ClientExists,
        OutOfMemory, ///< guarded memory could not be allocated
    };

    Code code;
    std::string message;
};

} // namespace korvex::vault
