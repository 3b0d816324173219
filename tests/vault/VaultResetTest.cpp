/*
 * Checks that resetting a vault deletes the snapshot and leaves the salt and a file outside the
 * app folder untouched. The table test saves a sample vault, then lets each case alter what lies
 * at the snapshot's path before the reset runs. Two further tests cover a folder that never
 * existed and the empty vault that opens after a reset.
 */
#include "VaultFixture.h"

#include "vault/VaultReset.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace korvex::vault::test {
namespace {

namespace fs = std::filesystem;

struct ResetCase {
    const char* name;
    std::function<void(const fs::path& temp, const fs::path& app)> arrange;
    bool expected;
    bool snapshotGone;
};

// Readable test listings instead of a byte dump of the case.
void PrintTo(const ResetCase& c, std::ostream* os) {
    *os << c.name;
}

class VaultResetTest : public VaultFixture, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(VaultResetTest, RemovesOnlyTheSnapshot) {
    saveSample();
    const auto salt = readFileBytes(m_salt);
    const auto outside = m_temp.path() / "outside.hold";
    writeFileBytes(outside, bytesOf("not ours"));
    GetParam().arrange(m_temp.path(), m_app);

    EXPECT_EQ(resetVaultFile(m_app), GetParam().expected);
    // symlink_status looks at the link itself, so a leftover link counts as present even if its
    // target is gone.
    EXPECT_EQ(!fs::exists(fs::symlink_status(m_snapshot)), GetParam().snapshotGone);
    EXPECT_EQ(readFileBytes(m_salt), salt);
    EXPECT_EQ(readFileBytes(outside), bytesOf("not ours"));
}

const ResetCase kResetCases[] = {
    {"ExistingSnapshot", [](const fs::path&, const fs::path&) {}, true, true},
    {"NoSnapshot", [](const fs::path&, const fs::path& app) { fs::remove(app / kSnapshotFileName); }, true, true},
    {"SymlinkInItsPlace",
     [](const fs::path& temp, const fs::path& app) {
         fs::remove(app / kSnapshotFileName);
         fs::create_symlink(temp / "outside.hold", app / kSnapshotFileName);
     },
     true, true},
    {"NonEmptyFolderInItsPlace",
     [](const fs::path&, const fs::path& app) {
         fs::remove(app / kSnapshotFileName);
         // The inner folder matters: a plain remove would delete an empty folder, and the case
         // could then no longer expect false.
         fs::create_directories(app / kSnapshotFileName / "inner");
     },
     false, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, VaultResetTest, ::testing::ValuesIn(kResetCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(VaultFixture, ResetOfAMissingAppFolderSucceeds) {
    EXPECT_TRUE(resetVaultFile(m_temp.path() / "never-created"));
}

TEST_F(VaultFixture, AfterResetTheSamePasswordStartsAnEmptyVault) {
    saveSample();
    ASSERT_TRUE(resetVaultFile(m_app));
    Vault vault = openVault();
    // ClientNotFound means the load worked and found no such client; the old snapshot would still
    // have held kClient.
    EXPECT_EQ(vault.loadClient(kClient).error().code, VaultError::Code::ClientNotFound);
}

} // namespace
} // namespace korvex::vault::test
