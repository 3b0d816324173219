// What only Windows has: the folder's and the files' security descriptors, read back from the system.
#include "common/OwnerOnlySecurity_win.h"
#include "support/FileSecurity_win.h"
#include "support/TempFolder.h"
#include "vault/PrivateFolder.h"

#include <windows.h>

#include <aclapi.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace korvex::vault {
namespace {

namespace fs = std::filesystem;
using korvex::test::Security;
using korvex::test::securityOf;

/// Whether the file system keeps a descriptor as it was set. Windows does; Wine 8 does not: it keeps only the Unix
/// mode and answers a descriptor made from it (the system account, the owner and everyone, never protected).
bool systemKeepsDescriptors(const fs::path& scratch) {
    fs::create_directories(scratch);
    const auto security = windows::OwnerOnly::forCurrentUser();
    auto acl = security->acl(true);
    if (::SetNamedSecurityInfoW(const_cast<wchar_t*>(scratch.c_str()), SE_FILE_OBJECT,
                                DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                reinterpret_cast<PACL>(acl.data()), nullptr) != ERROR_SUCCESS)
        return false;
    return securityOf(scratch).protectedDacl;
}

class PrivateFolderWinTest : public ::testing::Test {
protected:
    korvex::test::TempFolder m_temp;
    fs::path m_app = m_temp.path() / "com.korvex.desktop";
};

TEST_F(PrivateFolderWinTest, TheDescriptorIsProtectedAndAllowsOnlyTheUser) {
    // Applied to a kernel object, whose descriptor every Windows (and Wine) keeps exactly as set.
    const auto security = windows::OwnerOnly::forCurrentUser();
    ASSERT_TRUE(security);
    for (const bool folder : {true, false}) {
        const auto descriptor = security->descriptor(folder);
        const windows::Handle event(::CreateEventW(&descriptor->attributes, TRUE, FALSE, nullptr));
        ASSERT_TRUE(event.valid());
        PSID owner = nullptr;
        PACL dacl = nullptr;
        PSECURITY_DESCRIPTOR raw = nullptr;
        ASSERT_EQ(::GetSecurityInfo(event.get(), SE_KERNEL_OBJECT,
                                    OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr, &dacl,
                                    nullptr, &raw),
                  DWORD(ERROR_SUCCESS));
        const std::unique_ptr<void, decltype(&::LocalFree)> held(raw, &::LocalFree);
        SECURITY_DESCRIPTOR_CONTROL control = 0;
        DWORD revision = 0;
        ::GetSecurityDescriptorControl(raw, &control, &revision);
        EXPECT_TRUE(security->matches(control, dacl, folder)) << "folder " << folder;
        EXPECT_FALSE(security->matches(control, dacl, !folder)) << "only a folder passes its entry on";
        EXPECT_TRUE(security->isOurs(owner));
        EXPECT_EQ(dacl->AceCount, 1);
    }
}

TEST_F(PrivateFolderWinTest, WhatTheFolderMakesLetsNobodyElseIn) {
    auto folder = PrivateFolder::open(m_app);
    ASSERT_TRUE(folder) << folder.error().message;
    ASSERT_TRUE(folder->replaceFile("korvex-vault.hold", std::vector<std::uint8_t>{1, 2, 3}));
    ASSERT_TRUE(folder->createFileOnce("salt", std::vector<std::uint8_t>{4}));
    // Files only: Wine answers for a folder whose descriptor was set with its Unix mode, widened (the read-back
    // test below covers the folder where the system keeps what was set).
    for (const fs::path& path : {m_app / "korvex-vault.hold", m_app / "salt"}) {
        const Security security = securityOf(path);
        EXPECT_TRUE(security.ownedByUser) << path;
        EXPECT_TRUE(security.userHasFullAccess) << path;
        EXPECT_TRUE(security.nobodyElse) << path;
    }
}

TEST_F(PrivateFolderWinTest, FolderAndFilesReadBackProtectedWithOnlyTheOwner) {
    if (!systemKeepsDescriptors(m_temp.path() / "probe"))
        GTEST_SKIP() << "this file system answers descriptors made from Unix modes (Wine), not the ones set";
    fs::create_directories(m_app);
    std::ofstream(m_app / "left by an older version") << "x";
    ASSERT_FALSE(securityOf(m_app).protectedDacl) << "a fresh folder inherits from its parent";

    auto folder = PrivateFolder::open(m_app);
    ASSERT_TRUE(folder) << folder.error().message;
    ASSERT_TRUE(folder->replaceFile("korvex-vault.hold", std::vector<std::uint8_t>{1, 2, 3}));
    ASSERT_TRUE(folder->createFileOnce("salt", std::vector<std::uint8_t>{4}));
    for (const fs::path& path : {m_app, m_app / "korvex-vault.hold", m_app / "salt"}) {
        const Security security = securityOf(path);
        EXPECT_TRUE(security.protectedDacl) << path;
        EXPECT_TRUE(security.ownedByUser) << path;
        EXPECT_EQ(security.entries, 1) << path;
        EXPECT_TRUE(security.userHasFullAccess) << path;
    }
    EXPECT_EQ(securityOf(m_app).inheritance, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE)
        << "what is made inside is private too";
    ASSERT_TRUE(PrivateFolder::open(m_app)) << "a second opening finds it private";
    EXPECT_EQ(securityOf(m_app).entries, 1);
}

TEST_F(PrivateFolderWinTest, AFileNameWithAStreamIsRefused) {
    auto folder = PrivateFolder::open(m_app);
    ASSERT_TRUE(folder);
    const auto name = folder->childName(m_app / "korvex-vault.hold:hidden");
    ASSERT_FALSE(name);
    EXPECT_EQ(name.error().code, VaultError::Code::UnsafePath);
}

} // namespace
} // namespace korvex::vault
