// The app folder's file operations, on each system's own back end: the same cases hold on Linux and Windows.
#include "vault/PrivateFolder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace korvex::vault {
namespace {

namespace fs = std::filesystem;
using Code = VaultError::Code;

// The terminating null is not included: "second" gives six bytes, which the size limit in the
// first test relies on.
std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

// Reads past PrivateFolder, so that its writes are checked by independent means. Binary mode keeps
// Windows from translating line ends. A file that cannot be opened gives an empty string.
std::string contentOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reports failure as a code instead of throwing, so that a test can skip itself where links are
// not available.
std::error_code makeSymlink(const fs::path& target, const fs::path& link) {
#ifdef _WIN32
    // mingw-w64's standard library makes no links; the system does, without privileges in developer mode.
    if (!::CreateSymbolicLinkW(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
        return {int(::GetLastError()), std::system_category()};
    // Wine 8 answers success and makes nothing.
    if (::GetFileAttributesW(link.c_str()) == INVALID_FILE_ATTRIBUTES)
        return std::make_error_code(std::errc::function_not_supported);
    return {};
#else
    std::error_code ec;
    fs::create_symlink(target, link, ec);
    return ec;
#endif
}

class PrivateFolderTest : public ::testing::Test {
protected:
    // Throws because the ASSERT macros need a function returning void; the framework reports the
    // exception as a failure of the running test.
    PrivateFolder open() {
        auto folder = PrivateFolder::open(m_app);
        if (!folder)
            throw std::runtime_error(folder.error().message);
        return std::move(*folder);
    }

    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_app))
            names.push_back(entry.path().filename().string());
        // A directory is listed in no particular order, so the names are sorted before tests
        // compare them with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Must stay declared before m_app, whose initialiser calls path() on it.
    korvex::test::TempFolder m_temp;
    // Two levels deep, and the fixture creates neither, so open() has to make the parent as well.
    fs::path m_app = m_temp.path() / "Local" / "com.korvex.desktop";
};

TEST_F(PrivateFolderTest, CreatesTheFolderAndReplacesFilesWhole) {
    PrivateFolder folder = open();
    EXPECT_TRUE(fs::is_directory(m_app)) << "missing parents are made too";
    EXPECT_TRUE(fs::equivalent(folder.path(), m_app));

    // A missing file is a successful read with an empty optional inside. Hence the two checks: the
    // outer one for errors, the inner one for presence.
    const auto missing = folder.readFile("korvex-vault.hold", 1024);
    ASSERT_TRUE(missing) << missing.error().message;
    EXPECT_FALSE(missing->has_value());

    ASSERT_TRUE(folder.replaceFile("korvex-vault.hold", bytesOf("first snapshot")));
    // The second content is shorter than the first, so an overwrite in place that left the old
    // tail behind would show.
    ASSERT_TRUE(folder.replaceFile("korvex-vault.hold", bytesOf("second")));
    const auto read = folder.readFile("korvex-vault.hold", 1024);
    ASSERT_TRUE(read && read->has_value());
    EXPECT_EQ(**read, bytesOf("second"));
    EXPECT_EQ(contentOf(m_app / "korvex-vault.hold"), "second");
    EXPECT_EQ(entries(), std::vector<std::string>{"korvex-vault.hold"}) << "no temporary file is left";

    // Six bytes against a limit of five: the read must fail as a whole, not hand back the first
    // five.
    const auto tooLarge = folder.readFile("korvex-vault.hold", 5);
    ASSERT_FALSE(tooLarge);
    EXPECT_EQ(tooLarge.error().code, Code::BadFormat);
}

TEST_F(PrivateFolderTest, CreatesAFileOnceAndNeverOverwritesIt) {
    PrivateFolder folder = open();
    const auto first = folder.createFileOnce("salt", bytesOf("first salt"));
    ASSERT_TRUE(first) << first.error().message;
    EXPECT_TRUE(*first);
    // A taken name is not an error: the call succeeds and answers false, and the first content
    // stays.
    const auto second = folder.createFileOnce("salt", bytesOf("second salt"));
    ASSERT_TRUE(second) << second.error().message;
    EXPECT_FALSE(*second);
    EXPECT_EQ(contentOf(m_app / "salt"), "first salt");
    EXPECT_EQ(entries(), std::vector<std::string>{"salt"});
}

TEST_F(PrivateFolderTest, NamesOnlyFilesDirectlyInsideTheFolder) {
    PrivateFolder folder = open();
    fs::create_directories(m_temp.path() / "elsewhere");
    EXPECT_EQ(folder.childName(m_app / "korvex-vault.hold").value(), "korvex-vault.hold");
    // In turn: a bare relative name, the folder with no file name, a detour through "..", a
    // sibling folder and a subfolder. The detour does lead back into the folder, yet it is
    // refused.
    for (const fs::path& refused : {fs::path("korvex-vault.hold"), m_app / "", m_app / ".." / m_app.filename() / "x",
                                    m_temp.path() / "elsewhere" / "x", m_app / "sub" / "x"}) {
        const auto name = folder.childName(refused);
        ASSERT_FALSE(name) << refused;
        EXPECT_EQ(name.error().code, Code::UnsafePath) << refused;
    }
    EXPECT_FALSE(PrivateFolder::open("relative/folder"));
}

TEST_F(PrivateFolderTest, RefusesAFolderOrALinkInAFilesPlace) {
    // Opening comes first because it creates m_app; create_directory below makes one level and
    // needs the parent to exist.
    PrivateFolder folder = open();
    fs::create_directory(m_app / "korvex-vault.hold");
    const auto readFolder = folder.readFile("korvex-vault.hold", 1024);
    ASSERT_FALSE(readFolder);
    EXPECT_EQ(readFolder.error().code, Code::UnsafePath);

    const fs::path outside = m_temp.path() / "outside.hold";
    // The unnamed stream is closed at the end of the statement, so the text is on disk before the
    // link is used.
    std::ofstream(outside) << "not ours";
    if (const auto ec = makeSymlink(outside, m_app / "salt"))
        GTEST_SKIP() << "this system cannot make a symbolic link here: " << ec.message();
    const auto readLink = folder.readFile("salt", 1024);
    ASSERT_FALSE(readLink);
    EXPECT_EQ(readLink.error().code, Code::UnsafePath);
    EXPECT_FALSE(folder.createFileOnce("salt", bytesOf("new")).value()) << "the link counts as taken";
    ASSERT_TRUE(folder.replaceFile("salt", bytesOf("replaced")));
    // symlink_status looks at the link itself, where status would follow it to the target.
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(m_app / "salt"))) << "the link itself is replaced";
    // Unchanged content outside shows that the replacement did not write through the link.
    EXPECT_EQ(contentOf(outside), "not ours");
}

TEST_F(PrivateFolderTest, RemovesOnlyTheTemporariesOfTheNamedFile) {
    PrivateFolder folder = open();
    // Only the first name may go. The second has nothing between the two dots, the third belongs
    // to "salt", and the last is the real file.
    for (const char* name :
         {".korvex-vault.hold.0123abcd.tmp", ".korvex-vault.hold..tmp", ".salt.0123abcd.tmp", "korvex-vault.hold"})
        std::ofstream(m_app / name) << "x";
    folder.removeStaleTemporaries("korvex-vault.hold");
    EXPECT_EQ(entries(),
              (std::vector<std::string>{".korvex-vault.hold..tmp", ".salt.0123abcd.tmp", "korvex-vault.hold"}));
}

} // namespace
} // namespace korvex::vault
