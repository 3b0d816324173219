#include "updater/ProgramInstaller.h"
#include "updater/PartialDownloads.h"

#include "InstallerFixture.h"

#ifdef _WIN32
#include "FileAccess_win.h"
#else
#include "FileAccess_posix.h"
#endif

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using korvex::updater::ProgramInstaller;
using korvex::updater::removePartialDownloads;

namespace {

using korvex::test::bytesOf;
using korvex::test::contentOf;
using ProgramInstallerTest = korvex::test::InstallerFixture;

} // namespace

TEST_F(ProgramInstallerTest, PackageGrowsInAPrivateFileBesideTheProgramAndReplacesItInOneStep) {
    auto installer = ProgramInstaller::begin(m_program);
    ASSERT_TRUE(installer) << installer.error();
    ASSERT_TRUE(installer->append(bytesOf("new ")));
    ASSERT_TRUE(installer->append(bytesOf("program")));
    EXPECT_EQ(installer->size(), 11u);
    const fs::path temporary = installer->temporaryFile();
    EXPECT_EQ(temporary.parent_path(), m_program.parent_path());
    EXPECT_TRUE(korvex::test::onlyTheOwnerCanOpen(temporary));
    EXPECT_EQ(contentOf(m_program), "old program");

    ASSERT_TRUE(installer->install());
    EXPECT_EQ(contentOf(m_program), "new program");
    EXPECT_TRUE(korvex::test::everyoneCanRun(m_program));
    EXPECT_EQ(entries(), std::vector<std::string>{"korvex"});
}

TEST_F(ProgramInstallerTest, AnAbandonedOrEmptyPackageLeavesTheProgramAndNoTemporaryFile) {
    {
        auto installer = ProgramInstaller::begin(m_program);
        ASSERT_TRUE(installer);
        ASSERT_TRUE(installer->append(bytesOf("half a package")));
    }
    EXPECT_EQ(entries(), std::vector<std::string>{"korvex"});
    {
        auto installer = ProgramInstaller::begin(m_program);
        ASSERT_TRUE(installer);
        EXPECT_EQ(installer->install().error(), "failed to install the update: the package is empty");
    }
    EXPECT_EQ(entries(), std::vector<std::string>{"korvex"});
    EXPECT_EQ(contentOf(m_program), "old program");
    EXPECT_FALSE(ProgramInstaller::begin(m_folder.path() / "missing" / "korvex"));
}

TEST_F(ProgramInstallerTest, PartialDownloadsOfAKilledHostGoAtTheNextStartAndNothingElseDoes) {
    // What a host killed mid-download leaves: the installer's own file, never closed or removed.
    fs::path left;
    {
        auto installer = ProgramInstaller::begin(m_program);
        ASSERT_TRUE(installer);
        ASSERT_TRUE(installer->append(bytesOf("half a package")));
        left = installer->temporaryFile();
        fs::copy_file(left, m_folder.path() / "copy");
    }
    fs::rename(m_folder.path() / "copy", left);
    std::ofstream(m_folder.path() / ".korvex.update-0badf00d") << "older one";
    // Not ours: other programs' files, a bare prefix, a folder of that name, and the program itself.
    for (const char* name : {".korvex.update-", ".other.update-12345678", "korvex.update-12345678", ".korvex.updates"})
        std::ofstream(m_folder.path() / name) << "kept";
    fs::create_directory(m_folder.path() / ".korvex.update-folder");

    EXPECT_EQ(removePartialDownloads(m_program), 2u);
    auto names = entries();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".korvex.update-", ".korvex.update-folder", ".korvex.updates",
                                               ".other.update-12345678", "korvex", "korvex.update-12345678"}));
    EXPECT_EQ(contentOf(m_program), "old program");
    EXPECT_EQ(removePartialDownloads(m_folder.path() / "missing" / "korvex"), 0u);
}
