/*
 * Checks that resetting the vault deletes its snapshot and leaves the other files alone. Each test
 * works in a temporary folder of its own, and the answer is true when no snapshot remains, false
 * when it could not be deleted.
 */
#include "lib/AppFolder.h"
#include "lib/VaultReset.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace korvex;
namespace fs = std::filesystem;

namespace {
struct TempFolder {
    fs::path path;
    TempFolder() {
        // A writable array, because mkdtemp replaces the X characters in place with a unique
        // ending.
        char tmpl[] = "/tmp/korvex-reset-XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempFolder() { fs::remove_all(path); }
    void write(const fs::path& name, const std::string& text) const { std::ofstream(path / name) << text; }
};
} // namespace

TEST(VaultReset, RemovesOnlyTheSnapshot) {
    TempFolder dir;
    dir.write(kVaultFileName, "old");
    dir.write(kSaltFileName, "salt");
    EXPECT_TRUE(reset_stronghold_vault(dir.path));
    EXPECT_FALSE(fs::exists(dir.path / kVaultFileName));
    EXPECT_TRUE(fs::exists(dir.path / kSaltFileName));
    // Nothing left to delete is a success too, also when the folder itself is missing.
    EXPECT_TRUE(reset_stronghold_vault(dir.path));
    EXPECT_TRUE(reset_stronghold_vault(dir.path / "missing"));
}

TEST(VaultReset, LinkIsRemovedNotItsTarget) {
    TempFolder dir;
    dir.write("elsewhere", "keep me");
    fs::create_symlink(dir.path / "elsewhere", dir.path / kVaultFileName);
    EXPECT_TRUE(reset_stronghold_vault(dir.path));
    // symlink_status looks at the link itself; a plain exists would follow it to the target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path / kVaultFileName)));
    EXPECT_TRUE(fs::exists(dir.path / "elsewhere"));
}

TEST(VaultReset, UndeletableSnapshotAnswersFalse) {
    TempFolder dir;
    // A folder with a file inside resists a plain delete even for a privileged user, which file
    // permissions would not.
    fs::create_directory(dir.path / kVaultFileName);
    dir.write(fs::path(kVaultFileName) / "inside", "x");
    EXPECT_FALSE(reset_stronghold_vault(dir.path));
}
