#include "updater/ProgramInstaller.h"

#include "support/TempFolder.h"

#ifdef _WIN32
#include "FileAccess_win.h"
#else
#include "FileAccess_posix.h"
#endif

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

class ProgramInstallerTest : public ::testing::Test {
protected:
    void SetUp() override { std::ofstream(m_program) << "old program"; }

    std::vector<fs::path> entries() const {
        std::vector<fs::path> out;
        for (const auto& entry : fs::directory_iterator(m_folder.path()))
            out.push_back(entry.path().filename());
        return out;
    }

    korvex::test::TempFolder m_folder;
    fs::path m_program = m_folder.path() / "korvex";
};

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
    EXPECT_EQ(entries(), std::vector<fs::path>{"korvex"});
}

TEST_F(ProgramInstallerTest, AnAbandonedOrEmptyPackageLeavesTheProgramAndNoTemporaryFile) {
    {
        auto installer = ProgramInstaller::begin(m_program);
        ASSERT_TRUE(installer);
        ASSERT_TRUE(installer->append(bytesOf("half a package")));
    }
    EXPECT_EQ(entries(), std::vector<fs::path>{"korvex"});
    {
        auto installer = ProgramInstaller::begin(m_program);
        ASSERT_TRUE(installer);
        EXPECT_EQ(installer->install().error(), "failed to install the update: the package is empty");
    }
    EXPECT_EQ(entries(), std::vector<fs::path>{"korvex"});
    EXPECT_EQ(contentOf(m_program), "old program");
    EXPECT_FALSE(ProgramInstaller::begin(m_folder.path() / "missing" / "korvex"));
}
