#include "VaultReset.h"

#include "AppFolder.h"

namespace fs = std::filesystem;

namespace korvex {

bool reset_stronghold_vault(const fs::path& appFolder) {
    const fs::path snapshot = appFolder / kVaultFileName;
    std::error_code ec;
    // A link in the snapshot's place is removed itself; whatever it points at stays.
    const auto status = fs::symlink_status(snapshot, ec);
    if (ec || status.type() == fs::file_type::not_found)
        return true;
    return fs::remove(snapshot, ec) && !ec;
}

} // namespace korvex
