/*
 * Drives a vault through real files in a temporary folder: what survives a save and reopen, what
 * is refused, and what stays on disk after a refusal. A vault must load a snapshot path with a
 * password before clients can be created, records changed or anything saved. The key comes from
 * the password and the salt file together, so both files are watched. The tables for paths and
 * damage pair a small setup function with the error code it must produce, and one parameterised
 * test runs each row.
 */
#include "VaultFixture.h"

#include "vault/SnapshotEnvelope.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace korvex::vault::test {
namespace {

namespace fs = std::filesystem;
using Code = VaultError::Code;

// lstat reports on a link itself rather than its target. The mask drops the file type and keeps
// the setuid, setgid and sticky bits, so a stray special bit also fails a comparison with 0600. If
// lstat fails, the zeroed struct yields 0, which matches none of the modes expected below.
mode_t modeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// ---------------------------------------------------------------------------------------------------------------
// Round trip

TEST_F(VaultFixture, RecordsSurviveSaveAndReopen) {
    // Zero bytes would cut the value short if it passed through a C string anywhere, and 0xff is
    // not valid UTF-8.
    const std::vector<std::uint8_t> binary = {0x00, 0xff, 0x00, 0x7f, 0x80};
    {
        Vault vault = openVault(); // first start: neither snapshot nor salt exists
        ASSERT_FALSE(fs::exists(m_snapshot));
        ASSERT_EQ(vault.loadClient(kClient).error().code, Code::ClientNotFound);
        ASSERT_TRUE(vault.createClient(kClient));
        ASSERT_TRUE(vault.createClient("other-client"));
        ASSERT_TRUE(vault.insert(kClient, "rootSavedLogins", bytesOf(R"([{"name":"a","password":"p"}])")));
        ASSERT_TRUE(vault.insert(kClient, "binary", binary));
        ASSERT_TRUE(vault.insert(kClient, "empty", {}));
        ASSERT_TRUE(vault.insert(kClient, "replaced", bytesOf("old")));
        ASSERT_TRUE(vault.insert(kClient, "replaced", bytesOf("new")));
        ASSERT_TRUE(vault.insert(kClient, "removed", bytesOf("gone soon")));
        ASSERT_TRUE(vault.insert("other-client", "rootSavedLogins", bytesOf("separate store")));
        ASSERT_TRUE(vault.remove(kClient, "removed"));
        ASSERT_TRUE(vault.remove(kClient, "never-existed"));
        ASSERT_TRUE(vault.save());
    }

    Vault reopened = openVault();
    ASSERT_TRUE(reopened.loadClient(kClient));
    EXPECT_EQ(reopened.createClient(kClient).error().code, Code::ClientExists);

    // A failed get and an absent key both return nullopt here; the EXPECT_TRUE tells them apart by
    // failing the test for the first. The double dereference goes through the result and then
    // through the optional inside it.
    auto value = [&](std::string_view client, std::string_view key) {
        auto got = reopened.get(client, key);
        EXPECT_TRUE(got);
        return got && got->has_value() ? std::optional<std::string>(textOf(**got)) : std::nullopt;
    };
    EXPECT_EQ(value(kClient, "rootSavedLogins"), R"([{"name":"a","password":"p"}])");
    EXPECT_EQ(value(kClient, "binary"), std::string(binary.begin(), binary.end()));
    // An empty value is still a value: it comes back as an empty string, while the removed key
    // gives nullopt.
    EXPECT_EQ(value(kClient, "empty"), "");
    EXPECT_EQ(value(kClient, "replaced"), "new");
    EXPECT_EQ(value(kClient, "removed"), std::nullopt);
    // other-client was not passed to loadClient on this vault, and its records can be read all the
    // same.
    EXPECT_EQ(value("other-client", "rootSavedLogins"), "separate store");
    EXPECT_EQ(reopened.get("missing-client", "x").error().code, Code::ClientNotFound);
}

TEST_F(VaultFixture, FileKeepsTheKeyDerivationLimitsItWasWrittenWith) {
    {
        Vault vault(m_app, m_salt); // production limits
        ASSERT_TRUE(vault.load(m_snapshot, kPassword));
        ASSERT_TRUE(vault.createClient(kClient));
        ASSERT_TRUE(vault.insert(kClient, "k", bytesOf("v")));
        ASSERT_TRUE(vault.save());
    }
    // A vault configured with other limits still opens the file, and saving keeps the file's own limits.
    Vault vault = openVault();
    ASSERT_TRUE(vault.save());
    auto header = SnapshotEnvelope::readHeader(readFileBytes(m_snapshot));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->limits, KdfLimits::recommended());
    auto got = vault.get(kClient, "k");
    ASSERT_TRUE(got && got->has_value());
    EXPECT_EQ(textOf(**got), "v");
}

TEST_F(VaultFixture, SaveRecreatesASnapshotDeletedWhileOpen) {
    Vault vault = openVault();
    ASSERT_TRUE(vault.createClient(kClient));
    ASSERT_TRUE(vault.save());
    // fs::remove returns true only if it deleted something, so this also proves that the first
    // save wrote the file.
    ASSERT_TRUE(fs::remove(m_snapshot));
    ASSERT_TRUE(vault.insert(kClient, "k", bytesOf("v")));
    ASSERT_TRUE(vault.save());
    Vault reopened = openVault();
    // The client was created before the deletion, so finding it shows that save writes the whole
    // state and not just the changes since the last save.
    EXPECT_TRUE(reopened.loadClient(kClient));
}

TEST_F(VaultFixture, EveryOperationNeedsASuccessfulLoad) {
    Vault vault = makeVault();
    EXPECT_EQ(vault.loadClient(kClient).error().code, Code::NotLoaded);
    EXPECT_EQ(vault.createClient(kClient).error().code, Code::NotLoaded);
    EXPECT_EQ(vault.get(kClient, "k").error().code, Code::NotLoaded);
    EXPECT_EQ(vault.insert(kClient, "k", bytesOf("v")).error().code, Code::NotLoaded);
    EXPECT_EQ(vault.remove(kClient, "k").error().code, Code::NotLoaded);
    EXPECT_EQ(vault.save().error().code, Code::NotLoaded);
    EXPECT_EQ(vault.load(m_snapshot, "").error().code, Code::InvalidArgument);
    EXPECT_FALSE(fs::exists(m_salt)); // refused before any key was derived
}

// ---------------------------------------------------------------------------------------------------------------
// Wrong password

TEST_F(VaultFixture, WrongPasswordIsRefusedAndNothingIsOverwritten) {
    saveSample("korvex.savedLogins", "secret-value-81b7");
    const auto before = readFileBytes(m_snapshot);
    const auto saltBefore = readFileBytes(m_salt);

    Vault fresh = makeVault();
    auto refused = fresh.load(m_snapshot, "another-visitor");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, Code::DecryptionFailed);
    EXPECT_EQ(refused.error().message.find("another-visitor"), std::string::npos);
    // A failed load leaves the vault unloaded, so this save cannot replace a file it was unable to
    // read.
    EXPECT_EQ(fresh.save().error().code, Code::NotLoaded);

    // A vault that was open stays open with its own contents when a later load fails.
    Vault open = openVault();
    ASSERT_FALSE(open.load(m_snapshot, "another-visitor"));
    ASSERT_TRUE(open.isLoaded());
    auto got = open.get(kClient, "korvex.savedLogins");
    ASSERT_TRUE(got && got->has_value());
    EXPECT_EQ(textOf(**got), "secret-value-81b7");

    EXPECT_EQ(readFileBytes(m_snapshot), before);
    EXPECT_EQ(readFileBytes(m_salt), saltBefore);
}

// ---------------------------------------------------------------------------------------------------------------
// Salt

TEST_F(VaultFixture, SaltIsCreatedOnceAndSharedByLaterVaults) {
    ASSERT_FALSE(fs::exists(m_salt));
    saveSample("k", "v");
    const auto salt = readFileBytes(m_salt);
    ASSERT_EQ(salt.size(), KeyDerivation::kSaltBytes);
    EXPECT_NE(salt, std::vector<std::uint8_t>(salt.size(), 0));

    Vault second = openVault(); // a separate instance derives from the same salt file and so opens the file
    EXPECT_TRUE(second.loadClient(kClient));
    EXPECT_EQ(readFileBytes(m_salt), salt);

    // The key really depends on the salt: with a new salt the same password no longer opens the file.
    ASSERT_TRUE(fs::remove(m_salt));
    // With no salt file the load creates a new one and then fails to decrypt, so losing the salt
    // makes an existing snapshot unreadable even with the right password.
    EXPECT_EQ(makeVault().load(m_snapshot, kPassword).error().code, Code::DecryptionFailed);
    EXPECT_NE(readFileBytes(m_salt), salt);
}

class SaltLengthTest : public VaultFixture, public ::testing::WithParamInterface<std::size_t> {};

// A salt file of the wrong size is an error and is not replaced, since a new salt would lock out
// snapshots made with the old one. Length 0 checks that an empty file is not taken for an absent
// one.
TEST_P(SaltLengthTest, SaltOfWrongLengthIsRefusedAndKept) {
    fs::create_directories(m_app);
    const std::vector<std::uint8_t> salt(GetParam(), 0x5a);
    writeFileBytes(m_salt, salt);

    auto refused = makeVault().load(m_snapshot, kPassword);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, Code::SaltInvalid);
    EXPECT_EQ(readFileBytes(m_salt), salt);
    EXPECT_FALSE(fs::exists(m_snapshot));
}

// Any length added here must differ from KeyDerivation::kSaltBytes, or the load would succeed.
INSTANTIATE_TEST_SUITE_P(Lengths, SaltLengthTest, ::testing::Values(0, 16, 31, 33, 64),
                         ::testing::PrintToStringParamName());

// ---------------------------------------------------------------------------------------------------------------
// File modes

class FileModeTest : public VaultFixture, public ::testing::WithParamInterface<mode_t> {
protected:
    // The umask belongs to the whole process, so TearDown must put the old one back or later tests
    // would create files under it.
    void SetUp() override { m_previousMask = ::umask(GetParam()); }
    void TearDown() override { ::umask(m_previousMask); }
    mode_t m_previousMask = 0;
};

// A umask only takes bits away: under 0277 a file created with 0600 ends up as 0400 and a folder
// created with 0700 as 0500. Under 0000 nothing is taken, so too wide a creation mode would show.
TEST_P(FileModeTest, FolderAndFilesAreOwnerOnlyWhateverTheUmask) {
    saveSample();
    EXPECT_EQ(modeOf(m_app), 0700u);
    EXPECT_EQ(modeOf(m_salt), 0600u);
    EXPECT_EQ(modeOf(m_snapshot), 0600u);
}

INSTANTIATE_TEST_SUITE_P(Umasks, FileModeTest, ::testing::Values(0000, 0022, 0277), [](const auto& testCase) {
    // Builds the octal digits one by one: 0277 gives 2, 7 and 7, hence umask_0277.
    return "umask_0" + std::to_string(testCase.param >> 6) + std::to_string((testCase.param >> 3) & 7) +
           std::to_string(testCase.param & 7);
});

TEST_F(VaultFixture, ExistingAppFolderIsMadePrivate) {
    fs::create_directories(m_app);
    ::chmod(m_app.c_str(), 0755);
    openVault();
    EXPECT_EQ(modeOf(m_app), 0700u);
}

// ---------------------------------------------------------------------------------------------------------------
// Paths

struct PathCase {
    const char* name;
    /// Prepares the folder tree and answers the (snapshot, salt) paths to hand to the vault.
    std::function<std::pair<fs::path, fs::path>(const fs::path& temp, const fs::path& app)> arrange;
    Code expected;
};

// Readable test listings instead of a byte dump of the case.
void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.name;
}

class UnsafePathTest : public VaultFixture, public ::testing::WithParamInterface<PathCase> {};

TEST_P(UnsafePathTest, IsRefusedWithoutWritingAnything) {
    fs::create_directories(m_app);
    fs::create_directories(m_temp.path() / "elsewhere");
    const auto [snapshot, salt] = GetParam().arrange(m_temp.path(), m_app);

    Vault vault(m_app, salt, KdfLimits::fastest());
    auto refused = vault.load(snapshot, kPassword);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, GetParam().expected) << refused.error().message;
    EXPECT_FALSE(vault.isLoaded());
    EXPECT_TRUE(fs::is_empty(m_temp.path() / "elsewhere"));
}

// Pairs the snapshot path under test with the ordinary salt path, so that only the snapshot can be
// the cause of the refusal.
std::pair<fs::path, fs::path> inApp(const fs::path& app, fs::path snapshot) {
    return {std::move(snapshot), app / kSaltFileName};
}

// DotDotComingBackIn resolves to the normal snapshot path and is still refused, so ending up
// inside the folder does not excuse the detour. TrailingSlash has an empty file name.
// SnapshotIsTheSalt lies properly in the folder, but one file cannot serve as both, so it gets
// InvalidArgument instead of UnsafePath.
const PathCase kPathCases[] = {
    {"AbsolutePathElsewhere",
     [](const fs::path& temp, const fs::path& app) { return inApp(app, temp / "elsewhere" / kSnapshotFileName); },
     Code::UnsafePath},
    {"DotDotLeavingTheFolder",
     [](const fs::path&, const fs::path& app) { return inApp(app, app / ".." / "elsewhere" / "x"); }, Code::UnsafePath},
    {"DotDotComingBackIn",
     [](const fs::path&, const fs::path& app) { return inApp(app, app / ".." / app.filename() / kSnapshotFileName); },
     Code::UnsafePath},
    {"RelativePath", [](const fs::path&, const fs::path& app) { return inApp(app, "korvex-vault.hold"); },
     Code::UnsafePath},
    {"RelativeDotDot", [](const fs::path&, const fs::path& app) { return inApp(app, "../x"); }, Code::UnsafePath},
    {"TrailingSlash", [](const fs::path&, const fs::path& app) { return inApp(app, app / ""); }, Code::UnsafePath},
    {"ParentFolderIsSymlinkOutside",
     [](const fs::path& temp, const fs::path& app) {
         // By its text the path stays inside the app folder; only resolving the link shows that it
         // leaves.
         fs::create_directory_symlink(temp / "elsewhere", app / "sub");
         return inApp(app, app / "sub" / kSnapshotFileName);
     },
     Code::UnsafePath},
    {"SnapshotIsSymlinkOutside",
     [](const fs::path& temp, const fs::path& app) {
         // The link's target does not exist, so a plain open for creation would follow the link
         // and create target.hold in the other folder.
         fs::create_symlink(temp / "elsewhere" / "target.hold", app / kSnapshotFileName);
         return inApp(app, app / kSnapshotFileName);
     },
     Code::UnsafePath},
    {"SnapshotIsFolder",
     [](const fs::path&, const fs::path& app) {
         fs::create_directory(app / kSnapshotFileName);
         return inApp(app, app / kSnapshotFileName);
     },
     Code::UnsafePath},
    {"SnapshotIsFifo",
     [](const fs::path&, const fs::path& app) {
         ::mkfifo((app / kSnapshotFileName).c_str(), 0600);
         // The FIFO has no writer, so a plain blocking open for reading would hang here and never
         // reach an error.
         return inApp(app, app / kSnapshotFileName);
     },
     Code::UnsafePath},
    {"SaltOutsideTheFolder",
     [](const fs::path& temp, const fs::path& app) {
         return std::pair{app / kSnapshotFileName, temp / "elsewhere" / kSaltFileName};
     },
     Code::UnsafePath},
    {"SaltIsSymlinkOutside",
     [](const fs::path& temp, const fs::path& app) {
         fs::create_symlink(temp / "elsewhere" / "salt", app / kSaltFileName);
         return inApp(app, app / kSnapshotFileName);
     },
     Code::UnsafePath},
    {"SnapshotIsTheSalt", [](const fs::path&, const fs::path& app) { return inApp(app, app / kSaltFileName); },
     Code::InvalidArgument},
};

INSTANTIATE_TEST_SUITE_P(Cases, UnsafePathTest, ::testing::ValuesIn(kPathCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(VaultFixture, SymlinkedAppFolderResolvingToItselfIsAccepted) {
    fs::create_directories(m_app);
    const auto alias = m_temp.path() / "alias";
    fs::create_directory_symlink(m_app, alias);
    Vault vault(alias, alias / kSaltFileName, KdfLimits::fastest());
    ASSERT_TRUE(vault.load(alias / kSnapshotFileName, kPassword));
    ASSERT_TRUE(vault.createClient(kClient));
    ASSERT_TRUE(vault.save());
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(m_snapshot)));
}

TEST_F(VaultFixture, AppFolderOfAnotherUserIsRefused) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to hand a folder to another user";
    }
    fs::create_directories(m_app);
    ASSERT_EQ(::chown(m_app.c_str(), 65534, 65534), 0);
    // Root could write to the folder regardless of its modes, so the refusal has to come from a
    // check of the owner.
    EXPECT_EQ(makeVault().load(m_snapshot, kPassword).error().code, Code::UnsafePath);
    EXPECT_FALSE(fs::exists(m_salt));
}

// ---------------------------------------------------------------------------------------------------------------
// Damaged files

struct DamageCase {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    Code expected;
};

// Readable test listings instead of a byte dump of the case.
void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

class DamagedSnapshotTest : public VaultFixture, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedSnapshotTest, IsRefusedAndLeftAsItIs) {
    saveSample();
    auto bytes = readFileBytes(m_snapshot);
    GetParam().damage(bytes);
    writeFileBytes(m_snapshot, bytes);

    Vault vault = makeVault();
    auto refused = vault.load(m_snapshot, kPassword);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, GetParam().expected) << refused.error().message;
    EXPECT_FALSE(vault.isLoaded());
    EXPECT_EQ(readFileBytes(m_snapshot), bytes);
}

// A negative offset counts from the end: with 100 bytes, -1 becomes 99. The sum is unsigned and
// wraps round to the right index, and at throws if the index is out of range. Flipping a bit with
// XOR changes the byte whatever its value.
void flip(std::vector<std::uint8_t>& bytes, std::ptrdiff_t offset) {
    bytes.at(offset < 0 ? bytes.size() + offset : offset) ^= 0x01;
}

// Files that are too short or have implausible header values give BadFormat; files of plausible
// shape whose contents do not authenticate give DecryptionFailed. Adding 1 at offset 5 keeps the
// limit plausible but spoils decryption, while writing 1 at offset 8 or 16 makes a limit too large
// to accept. An appended zero byte is not ignored either.
const DamageCase kDamageCases[] = {
    {"WrongMagic", [](auto& b) { flip(b, 0); }, Code::BadFormat},
    {"UnknownVersion", [](auto& b) { b.at(4) = 2; }, Code::UnsupportedVersion},
    {"OpsLimitChanged", [](auto& b) { b.at(5) += 1; }, Code::DecryptionFailed},
    {"ForgedHugeMemoryLimit", [](auto& b) { b.at(16) = 0x01; }, Code::BadFormat},
    {"ForgedHugeOpsLimit", [](auto& b) { b.at(8) = 0x01; }, Code::BadFormat},
    {"NonceFlipped", [](auto& b) { flip(b, 20); }, Code::DecryptionFailed},
    {"CiphertextFlipped", [](auto& b) { flip(b, SnapshotEnvelope::kHeaderBytes + 3); }, Code::DecryptionFailed},
    {"TagFlipped", [](auto& b) { flip(b, -1); }, Code::DecryptionFailed},
    {"ByteAppended", [](auto& b) { b.push_back(0); }, Code::DecryptionFailed},
    {"LastByteCut", [](auto& b) { b.pop_back(); }, Code::DecryptionFailed},
    {"CutInsideHeader", [](auto& b) { b.resize(20); }, Code::BadFormat},
    {"CutAfterMagic", [](auto& b) { b.resize(4); }, Code::BadFormat},
    {"EmptyFile", [](auto& b) { b.clear(); }, Code::BadFormat},
    {"HeaderOnly", [](auto& b) { b.resize(SnapshotEnvelope::kHeaderBytes); }, Code::BadFormat},
};

INSTANTIATE_TEST_SUITE_P(Cases, DamagedSnapshotTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
} // namespace korvex::vault::test
