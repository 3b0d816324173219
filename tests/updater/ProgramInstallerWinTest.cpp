// What only Windows has: a program that is in use cannot be replaced, only renamed, so the old one is set aside.
#include "updater/ProgramInstaller.h"

#include "support/TempFolder.h"

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;
using korvex::updater::ProgramInstaller;

namespace {

std::string contentOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

/// Holds `file` open the way a running program's file is held: others may read it, nobody may delete it.
HANDLE holdOpen(const fs::path& file, DWORD share = FILE_SHARE_READ) {
    return ::CreateFileW(file.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

class ProgramInstallerWinTest : public ::testing::Test {
protected:
    void SetUp() override { std::ofstream(m_program) << "old program"; }

    std::vector<std::string> entries() const {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(m_folder.path()))
            out.push_back(entry.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    korvex::test::TempFolder m_folder;
    fs::path m_program = m_folder.path() / "korvex.exe";
};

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
    EXPECT_EQ(entries(), std::vector<std::string>{"korvex.exe"}) << "the package goes with its installer";
}

TEST_F(ProgramInstallerWinTest, ProgramsSetAsideAreRemovedAtTheNextStartOnceNothingRunsFromThem) {
    for (const char* name : {".korvex.exe.old-0123abcd", ".korvex.exe.old-89abcdef", ".korvex.exe.update-01234567",
                             ".other.exe.old-0123abcd"})
        std::ofstream(m_folder.path() / name) << "x";
    // Still running: its file cannot be deleted yet.
    const HANDLE running = holdOpen(m_folder.path() / ".korvex.exe.old-89abcdef");
    ASSERT_NE(running, INVALID_HANDLE_VALUE);
    ProgramInstaller::removeLeftovers(m_program);
    EXPECT_EQ(entries(), (std::vector<std::string>{".korvex.exe.old-89abcdef", ".korvex.exe.update-01234567",
                                                   ".other.exe.old-0123abcd", "korvex.exe"}));
    ::CloseHandle(running);
    ProgramInstaller::removeLeftovers(m_program);
    EXPECT_EQ(entries(),
              (std::vector<std::string>{".korvex.exe.update-01234567", ".other.exe.old-0123abcd", "korvex.exe"}));
    EXPECT_EQ(contentOf(m_program), "old program");
}

} // namespace
