#include "updater/ProgramInstaller.h"

#include "InstallerFixture.h"

#ifdef _WIN32
#include "FileAccess_win.h"
#else
#include "FileAccess_posix.h"
#endif

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using korvex::updater::ProgramInstaller;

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
