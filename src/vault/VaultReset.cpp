#include "vault/VaultReset.h"

#include "vault/Vault.h"

#include <system_error>

namespace korvex::vault {

bool resetVaultFile(const std::filesystem::path& appFolder) {
    const auto file = appFolder / kSnapshotFileName;
    std::error_code ec;
    std::filesystem::remove(file, ec);
    // Whatever remove() reported, the answer is whether something is still there; a file we cannot even inspect
    // counts as still there.
    std::error_code statError;
    return std::filesystem::symlink_status(file, statError).type() == std::filesystem::file_type::not_found;
}

} // namespace korvex::vault
