/*
 * Checks where the application keeps its data and how a running instance is named, on Windows and
 * elsewhere. Most tests pass appFolder or the instance functions a made-up environment from
 * fakeEnv, so the results don't hang on the machine's variables. Tests that touch the disk work
 * inside a TempFolder.
 */
#include "lib/AppFolder.h"

#include "support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>

using namespace korvex;
namespace fs = std::filesystem;

namespace {
// The map is captured by value, so the reader stays valid after the argument is gone. A variable
// not in the map reads as nullopt, which differs from one set to an empty string.
EnvReader fakeEnv(std::map<std::string, std::string> vars) {
    return [vars](const char* name) -> std::optional<std::string> {
        auto it = vars.find(name);
        if (it == vars.end())
            return std::nullopt;
        return it->second;
    };
}

#ifdef _WIN32
const std::string kLocal = "C:\\data\\local";
#else
const std::string kLocal = "/data/local";
#endif
} // namespace

TEST(AppFolder, LocalAppDataWinsEverywhere) {
    EXPECT_EQ(appFolder(fakeEnv({{"LOCALAPPDATA", kLocal}, {"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/u"}})),
              fs::path(kLocal) / "com.korvex.desktop");
}

#ifdef _WIN32
// HOME is set to a folder that must not be picked: the answer has to match the one the real
// LOCALAPPDATA gives.
TEST(AppFolder, WithoutLocalAppDataTheUsersKnownFolder) {
    const auto local = processEnvironment()("LOCALAPPDATA");
    ASSERT_TRUE(local) << "Windows (and Wine) sets LOCALAPPDATA for every user";
    const auto folder = appFolder(fakeEnv({{"HOME", "C:\\elsewhere"}}));
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, appFolder(fakeEnv({{"LOCALAPPDATA", *local}})));
}
#else
TEST(AppFolder, Resolution) {
    struct Case {
        std::map<std::string, std::string> env;
        const char* expected;
    };
    // The second case has a relative XDG_DATA_HOME, which is passed over in favour of HOME.
    const Case cases[] = {
        {{{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/u"}}, "/xdg/com.korvex.desktop"},
        {{{"XDG_DATA_HOME", "relative/path"}, {"HOME", "/home/u"}}, "/home/u/.local/share/com.korvex.desktop"},
        {{{"HOME", "/home/u"}}, "/home/u/.local/share/com.korvex.desktop"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(appFolder(fakeEnv(c.env)), fs::path(c.expected));
    // No folder named anywhere: nothing, rather than a guess such as "/" or the temporary folder.
    EXPECT_EQ(appFolder(fakeEnv({})), std::nullopt);
    // A relative HOME counts as no HOME, since the folder would otherwise depend on the working
    // directory.
    EXPECT_EQ(appFolder(fakeEnv({{"HOME", "relative"}})), std::nullopt);
}
#endif

TEST(AppFolder, NeverUnderTheSharedTemporaryFolder) {
    const auto folder = appFolder(fakeEnv({{"TMPDIR", "/tmp"}, {"TEMP", "/tmp"}, {"HOME", "/home/u"}}));
    ASSERT_TRUE(folder);
    // rfind with position 0 returns 0 exactly when the folder begins with the temporary path, so
    // any other result passes.
    EXPECT_NE(folder->string().rfind(fs::temp_directory_path().string(), 0), 0u) << *folder;
}

TEST(AppFolder, CreatedWithParentsAndFailureIsReported) {
    korvex::test::TempFolder base;
    // Neither "a" nor "b" exists yet, so ensureAppFolder has to make the whole chain.
    const auto folder = *appFolder(fakeEnv({{"LOCALAPPDATA", (base.path() / "a" / "b").string()}}));
    EXPECT_TRUE(ensureAppFolder(folder));
    EXPECT_TRUE(fs::is_directory(folder));
#ifndef _WIN32
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
#endif

    // A file where the folder should be: start-up goes on, the folder just is not there.
    const auto blocked = base.path() / "blocked";
    std::ofstream(blocked) << "x";
    EXPECT_FALSE(ensureAppFolder(blocked / "com.korvex.desktop"));
    // Here the path itself exists, but as a file; existence alone must not pass for success.
    EXPECT_FALSE(ensureAppFolder(blocked));
}

#ifdef _WIN32
TEST(AppFolder, InstanceScopedToTheUserAndLogonSession) {
    const auto name = instanceServerName();
    EXPECT_EQ(name, instanceServerName()); // a second start finds the first
    // "korvex-desktop-S-1-5-...-<16 hex digits of the logon session>"
    EXPECT_EQ(name.rfind("korvex-desktop-S-1-", 0), 0u) << name;
    // The part after the last hyphen is the session: 16 lowercase hex digits, leading zeros kept.
    const auto session = name.substr(name.rfind('-') + 1);
    EXPECT_EQ(session.size(), 16u) << name;
    EXPECT_EQ(session.find_first_not_of("0123456789abcdef"), std::string::npos) << name;
    // A pipe name, not a path; the lock beside it lies in the user's own temporary folder.
    EXPECT_EQ(name.find_first_of("\\/:"), std::string::npos) << name;
    const fs::path lock = fs::u8path(instanceLockFile());
    EXPECT_EQ(lock.filename().string(), name + ".lock"); // ASCII only
    // Appending "" gives both paths a trailing separator, so they compare equal whether or not the
    // system reports one.
    EXPECT_EQ((lock.parent_path() / "").lexically_normal(), (fs::temp_directory_path() / "").lexically_normal())
        << lock;
}
#else
TEST(AppFolder, InstanceSocketOnlyInAPrivateFolder) {
    korvex::test::TempFolder runtime;
    const std::string folder = runtime.path().string();
    fs::permissions(runtime.path(), fs::perms::owner_all);
    EXPECT_EQ(instanceServerName(fakeEnv({{"XDG_RUNTIME_DIR", folder}})), folder + "/korvex-desktop.sock");
    EXPECT_EQ(instanceLockFile(fakeEnv({{"XDG_RUNTIME_DIR", folder}})), folder + "/korvex-desktop.sock.lock");
    // Once others may enter the runtime folder, the same setting must no longer yield a socket
    // inside it.
    fs::permissions(runtime.path(), fs::perms::all);
    EXPECT_NE(instanceServerName(fakeEnv({{"XDG_RUNTIME_DIR", folder}, {"HOME", "/nonexistent"}})).rfind(folder, 0),
              0u);
}
#endif
