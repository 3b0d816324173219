// What only Windows has: a program that is in use cannot be replaced, only renamed, so the old one is set aside.
#include "updater/ProgramInstaller.h"

#include "updater/InstallerFixture.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using korvex::updater::ProgramInstaller;

namespace {

using korvex::test::bytesOf;
using korvex::test::contentOf;

/// Holds `file` open the way a running program's file is held: others may read it, nobody may delete it.
HANDLE holdOpen(const fs::path& file, DWORD share = FILE_SHARE_READ) {
    return ::CreateFileW(file.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

using ProgramInstallerWinTest = korvex::test::InstallerFixture;

TEST_F(ProgramInstallerWinTest, AProgramThatCannotBeMovedStaysInPlaceAndTheFailureIsReported) {
    {
        auto installer = ProgramInstaller::begin(m_program);
        ASSERT_TRUE(installer) << installer.error();
        ASSERT_TRUE(installer->append(bytesOf("new program")));
        const HANDLE held = holdOpen(m_program);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        const auto installed = installer->install();
        ::CloseHandle(held);
        ASSERT_FALSE(installed);
        EXPECT_EQ(installed.error().rfind("failed to install the update: replace ", 0), 0u) << installed.error();
        EXPECT_EQ(contentOf(m_program), "old program");
    }
    EXPECT_EQ(entries(), std::vector<std::string>{"korvex"}) << "the package goes with its installer";
}

TEST_F(ProgramInstallerWinTest, ProgramsSetAsideAreRemovedAtTheNextStartOnceNothingRunsFromThem) {
    for (const char* name :
         {".korvex.old-0123abcd", ".korvex.old-89abcdef", ".korvex.update-01234567", ".other.exe.old-0123abcd"})
        std::ofstream(m_folder.path() / name) << "x";
    // Still running: its file cannot be deleted yet.
    const HANDLE running = holdOpen(m_folder.path() / ".korvex.old-89abcdef");
    ASSERT_NE(running, INVALID_HANDLE_VALUE);
    ProgramInstaller::removeLeftovers(m_program);
    EXPECT_EQ(entries(), (std::vector<std::string>{".korvex.old-89abcdef", ".korvex.update-01234567",
                                                   ".other.exe.old-0123abcd", "korvex"}));
    ::CloseHandle(running);
    ProgramInstaller::removeLeftovers(m_program);
    EXPECT_EQ(entries(), (std::vector<std::string>{".korvex.update-01234567", ".other.exe.old-0123abcd", "korvex"}));
    EXPECT_EQ(contentOf(m_program), "old program");
}

} // namespace
