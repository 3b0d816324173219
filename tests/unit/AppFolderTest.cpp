#include "lib/AppFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

using namespace korvex;
namespace fs = std::filesystem;

namespace {
EnvReader fakeEnv(std::map<std::string, std::string> vars) {
    return [vars](const char* name) -> std::optional<std::string> {
        auto it = vars.find(name);
        if (it == vars.end())
            return std::nullopt;
        return it->second;
    };
}
} // namespace

TEST(AppFolder, Resolution) {
    struct Case {
        std::map<std::string, std::string> env;
        const char* expected;
    };
    const Case cases[] = {
        {{{"LOCALAPPDATA", "/data/local"}, {"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/u"}},
         "/data/local/com.korvex.desktop"},
        {{{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/u"}}, "/xdg/com.korvex.desktop"},
        {{{"XDG_DATA_HOME", "relative/path"}, {"HOME", "/home/u"}}, "/home/u/.local/share/com.korvex.desktop"},
        {{{"HOME", "/home/u"}}, "/home/u/.local/share/com.korvex.desktop"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(appFolder(fakeEnv(c.env)), fs::path(c.expected));
    // No folder named anywhere: nothing, rather than a guess such as "/" or the temporary folder.
    EXPECT_EQ(appFolder(fakeEnv({})), std::nullopt);
    EXPECT_EQ(appFolder(fakeEnv({{"HOME", "relative"}})), std::nullopt);
}

TEST(AppFolder, NeverUnderTheSharedTemporaryFolder) {
    const auto folder = appFolder(fakeEnv({{"TMPDIR", "/tmp"}, {"TEMP", "/tmp"}, {"HOME", "/home/u"}}));
    ASSERT_TRUE(folder);
    EXPECT_NE(folder->string().rfind(fs::temp_directory_path().string(), 0), 0u) << *folder;
}

TEST(AppFolder, CreatedOwnerOnlyAndFailureIsReported) {
    char tmpl[] = "/tmp/korvex-appfolder-XXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    const fs::path base(tmpl);
    const auto folder = *appFolder(fakeEnv({{"LOCALAPPDATA", (base / "a" / "b").string()}}));
    EXPECT_TRUE(ensureAppFolder(folder));
    struct stat st {};
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A file where the folder should be: start-up goes on, the folder just is not there.
    const auto blocked = base / "blocked";
    {
        FILE* f = fopen(blocked.c_str(), "w");
        fclose(f);
    }
    EXPECT_FALSE(ensureAppFolder(blocked / "com.korvex.desktop"));
    EXPECT_FALSE(ensureAppFolder(blocked));
    fs::remove_all(base);
}

TEST(AppFolder, InstanceSocketOnlyInAPrivateFolder) {
    char tmpl[] = "/tmp/korvex-runtime-XXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    chmod(tmpl, 0700);
    EXPECT_EQ(instanceServerName(fakeEnv({{"XDG_RUNTIME_DIR", tmpl}})), std::string(tmpl) + "/korvex-desktop.sock");
    chmod(tmpl, 0777);
    EXPECT_NE(instanceServerName(fakeEnv({{"XDG_RUNTIME_DIR", tmpl}, {"HOME", "/nonexistent"}})).rfind(tmpl, 0), 0u);
    fs::remove_all(tmpl);
}
