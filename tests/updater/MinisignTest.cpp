#include "common/Base64.h"
#include "updater/MinisignEncoding.h"
#include "updater/MinisignVerifier.h"
#include "updater/ReleaseSignature.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace korvex::updater {

// How test listings name an algorithm (found by argument-dependent lookup, so beside the class, not in the file's
// own namespace).
void PrintTo(MinisignSignature::Algorithm algorithm, std::ostream* os) {
    *os << (algorithm == MinisignSignature::Algorithm::Legacy ? "Legacy" : "Prehashed");
}

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Algorithm = MinisignSignature::Algorithm;

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string base64Of(std::string_view text) {
    return encodeBase64({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

void expectSignatureError(const Result<void>& result, const std::string& context) {
    ASSERT_FALSE(result) << context << ": accepted";
    // The update prompt shows its "could not be verified" text only when the word is present.
    EXPECT_NE(result.error().find("signature"), std::string::npos) << context << ": " << result.error();
}

// Runs the real minisign in a private temporary folder; the secret keys never leave it.
class MinisignTool {
public:
    MinisignTool() {
        std::string pattern = (fs::temp_directory_path() / "korvex-minisign-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        m_folder = pattern;
    }
    ~MinisignTool() {
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }
    MinisignTool(const MinisignTool&) = delete;
    MinisignTool& operator=(const MinisignTool&) = delete;

    const fs::path& folder() const { return m_folder; }

    /// Generates an unencrypted key pair; answers the updater setting for its public key.
    std::string generateKey(const std::string& name) {
        const auto pub = m_folder / (name + ".pub");
        run({"-G", "-W", "-p", pub.string(), "-s", (m_folder / (name + ".key")).string()});
        return base64Of(readText(pub));
    }

    /// Signs `file` with key `name`; answers the feed's signature text (Base64 of the .minisig file). An empty
    /// comment leaves minisign's own trusted comment.
    std::string sign(const std::string& name, const fs::path& file, Algorithm algorithm, const std::string& comment) {
        const auto sig = m_folder / (file.filename().string() + "." + name + ".minisig");
        std::vector<std::string> args = {"-S", "-s",        (m_folder / (name + ".key")).string(), "-m", file.string(),
                                         "-x", sig.string()};
        if (!comment.empty()) {
            args.insert(args.end(), {"-t", comment});
        }
        if (algorithm == Algorithm::Legacy) {
            args.insert(args.begin() + 1, "-l");
        }
        run(args);
        return base64Of(readText(sig));
    }

private:
    void run(const std::vector<std::string>& args) {
        std::vector<std::string> all = {KORVEX_MINISIGN_PROGRAM};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& arg : all) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);

        const auto log = (m_folder / "minisign.log").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // No terminal: a prompt for a password must fail instead of hanging the test.
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = 0;
        const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            throw std::runtime_error("minisign failed: " + readText(log));
        }
    }

    fs::path m_folder;
};

// Two key pairs and two signed files, made once per algorithm and shared by the cases below.
class MinisignFixture : public ::testing::TestWithParam<Algorithm> {
protected:
    static void SetUpTestSuite() {
        if (std::string(KORVEX_MINISIGN_PROGRAM).empty()) {
            return;
        }
        s_tool = std::make_unique<MinisignTool>();
        s_key = s_tool->generateKey("release");
        s_otherKey = s_tool->generateKey("stranger");
        s_package = s_tool->folder() / "korvex-1.7.5.tar.gz";
        s_otherPackage = s_tool->folder() / "korvex-1.7.6.tar.gz";
        Bytes content(300 * 1024);
        for (std::size_t i = 0; i < content.size(); ++i) {
            content[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
        }
        writeBytes(s_package, content);
        content[0] ^= 0xff;
        writeBytes(s_otherPackage, content);
    }
    static void TearDownTestSuite() { s_tool.reset(); }

    void SetUp() override {
        if (!s_tool) {
            GTEST_SKIP() << "minisign is not installed";
        }
    }

    static std::string signatureOf(const fs::path& file, Algorithm algorithm, const std::string& key = "release",
                                   const std::string& comment = "") {
        return s_tool->sign(key, file, algorithm,
                            comment.empty() ? "korvex test " + file.filename().string() : comment);
    }

    static Bytes packageBytes() {
        const auto text = readText(s_package);
        return {text.begin(), text.end()};
    }

    static inline std::unique_ptr<MinisignTool> s_tool;
    static inline std::string s_key;
    static inline std::string s_otherKey;
    static inline fs::path s_package;
    static inline fs::path s_otherPackage;
};

// ---------------------------------------------------------------------------------------------------------------

class MinisignAcceptTest : public MinisignFixture {};

TEST_P(MinisignAcceptTest, SignedPackageVerifiesWholeInChunksAndFromDisk) {
    const auto key = MinisignPublicKey::fromSetting(s_key);
    ASSERT_TRUE(key) << key.error();
    const auto signature = MinisignSignature::fromFeed(signatureOf(s_package, GetParam()));
    ASSERT_TRUE(signature) << signature.error();
    EXPECT_EQ(signature->algorithm(), GetParam());
    EXPECT_EQ(signature->trustedComment(), "korvex test korvex-1.7.5.tar.gz");

    const auto data = packageBytes();
    const auto whole = MinisignVerifier::verify(*key, *signature, data);
    EXPECT_TRUE(whole) << whole.error();

    MinisignVerifier streaming(*key, *signature);
    for (std::size_t at = 0; at < data.size(); at += 7001) {
        streaming.update(std::span(data).subspan(at, std::min<std::size_t>(7001, data.size() - at)));
    }
    const auto chunked = streaming.finish();
    EXPECT_TRUE(chunked) << chunked.error();

    const auto fromDisk = MinisignVerifier::verifyFile(*key, *signature, s_package);
    EXPECT_TRUE(fromDisk) << fromDisk.error();
}

INSTANTIATE_TEST_SUITE_P(Algorithms, MinisignAcceptTest, ::testing::Values(Algorithm::Prehashed),
                         [](const auto&) { return "Prehashed"; });

// A legacy signature covers the whole package at once, so checking it would mean holding the package in memory: a
// genuine one is still refused, before a byte of the package is needed.
class MinisignLegacyTest : public MinisignFixture {};

TEST_P(MinisignLegacyTest, GenuineLegacySignatureIsRefusedBeforeTheDownload) {
    const auto key = MinisignPublicKey::fromSetting(s_key);
    const auto signature = MinisignSignature::fromFeed(signatureOf(s_package, GetParam()));
    ASSERT_TRUE(key && signature);
    ASSERT_EQ(signature->algorithm(), Algorithm::Legacy);

    const auto early = MinisignVerifier::checkSigner(*key, *signature);
    expectSignatureError(early, "before the download");
    EXPECT_NE(early.error().find("legacy"), std::string::npos) << early.error();
    expectSignatureError(MinisignVerifier::verify(*key, *signature, packageBytes()), "whole");
    expectSignatureError(MinisignVerifier::verifyFile(*key, *signature, s_package), "from disk");
}

INSTANTIATE_TEST_SUITE_P(Algorithms, MinisignLegacyTest, ::testing::Values(Algorithm::Legacy),
                         [](const auto&) { return "Legacy"; });

// ---------------------------------------------------------------------------------------------------------------

struct Attempt {
    Bytes data;
    std::string signature; ///< feed text
    std::string key;       ///< updater setting
};

struct RefusalCase {
    const char* name;
    std::function<void(Attempt&, Algorithm)> tamper;
};

/// Decodes the feed text, hands the .minisig lines to `edit`, and encodes the result again.
std::string editSignatureFile(const std::string& feedText, const std::function<void(std::vector<std::string>&)>& edit) {
    const auto decoded = decodeBase64(feedText, true);
    std::vector<std::string> lines;
    for (const auto line : minisignLines({reinterpret_cast<const char*>(decoded->data()), decoded->size()})) {
        lines.emplace_back(line);
    }
    edit(lines);
    std::string text;
    for (const auto& line : lines) {
        text += line + "\n";
    }
    return base64Of(text);
}

std::string editSignatureLine(const std::string& feedText, const std::function<void(Bytes&)>& edit) {
    return editSignatureFile(feedText, [&](std::vector<std::string>& lines) {
        auto bytes = *decodeBase64(lines[1], false);
        edit(bytes);
        lines[1] = encodeBase64(bytes);
    });
}

class MinisignRefusalTest : public MinisignFixture {
protected:
    static const std::vector<RefusalCase>& cases() {
        static const std::vector<RefusalCase> all = {
            {"PackageByteFlipped", [](Attempt& a, Algorithm) { a.data[a.data.size() / 2] ^= 0x01; }},
            {"PackageTruncated", [](Attempt& a, Algorithm) { a.data.pop_back(); }},
            {"PackageExtended", [](Attempt& a, Algorithm) { a.data.push_back(0); }},
            {"SignedByAnotherKey",
             [](Attempt& a, Algorithm alg) { a.signature = signatureOf(s_package, alg, "stranger"); }},
            {"CheckedWithAnotherKey", [](Attempt& a, Algorithm) { a.key = s_otherKey; }},
            {"AnotherKeyWearingTheRightKeyId",
             [](Attempt& a, Algorithm) {
                 // Only the key bytes differ: an implementation that trusts the key id alone would accept this.
                 const auto right = *MinisignPublicKey::fromSetting(s_key);
                 const auto wrong = *MinisignPublicKey::fromSetting(s_otherKey);
                 Bytes line = {'E', 'd'};
                 line.insert(line.end(), right.keyId().begin(), right.keyId().end());
                 line.insert(line.end(), wrong.key().begin(), wrong.key().end());
                 a.key = base64Of("untrusted comment: forged\n" + encodeBase64(line) + "\n");
             }},
            {"SignatureOfAnotherFile",
             [](Attempt& a, Algorithm alg) { a.signature = signatureOf(s_otherPackage, alg); }},
            {"TrustedCommentEdited",
             [](Attempt& a, Algorithm) {
                 a.signature = editSignatureFile(a.signature, [](auto& lines) { lines[2] += " (edited)"; });
             }},
            {"AlgorithmSwitched",
             [](Attempt& a, Algorithm) {
                 a.signature = editSignatureLine(a.signature, [](Bytes& b) { b[1] = b[1] == 'D' ? 'd' : 'D'; });
             }},
            {"SignatureBitFlipped",
             [](Attempt& a, Algorithm) {
                 a.signature = editSignatureLine(a.signature, [](Bytes& b) { b.back() ^= 0x01; });
             }},
            {"GlobalSignatureReplaced",
             [](Attempt& a, Algorithm) {
                 a.signature = editSignatureFile(a.signature, [](auto& lines) { lines[3] = encodeBase64(Bytes(64)); });
             }},
        };
        return all;
    }
};

TEST_P(MinisignRefusalTest, EveryTamperingIsRefusedAsASignatureError) {
    for (const auto& refusal : cases()) {
        Attempt attempt{packageBytes(), signatureOf(s_package, GetParam()), s_key};
        refusal.tamper(attempt, GetParam());

        const auto key = MinisignPublicKey::fromSetting(attempt.key);
        const auto signature = MinisignSignature::fromFeed(attempt.signature);
        ASSERT_TRUE(key && signature) << refusal.name;
        expectSignatureError(MinisignVerifier::verify(*key, *signature, attempt.data), refusal.name);
    }
}

INSTANTIATE_TEST_SUITE_P(Algorithms, MinisignRefusalTest, ::testing::Values(Algorithm::Prehashed, Algorithm::Legacy),
                         [](const auto& testCase) {
                             return testCase.param == Algorithm::Legacy ? "Legacy" : "Prehashed";
                         });

// ---------------------------------------------------------------------------------------------------------------

constexpr const char* kReleaseComment = "version:1.7.5\tfile:korvex-1.7.5.tar.gz";

struct BindingCase {
    const char* name;
    std::string comment; ///< signed as the trusted comment; empty leaves minisign's own
    const char* offeredVersion;
    const char* offeredFile;
    const char* refusal = nullptr; ///< a piece of the error; nullptr when the release is accepted
    const char* signer = "release";
    Algorithm algorithm = Algorithm::Prehashed;
    std::function<void(std::vector<std::string>&)> edit = nullptr; ///< on the .minisig lines after signing
};

// What the feed offers must be what was signed: the version and the file named in the trusted comment.
class ReleaseSignatureTest : public MinisignFixture {};

TEST_P(ReleaseSignatureTest, TheTrustedCommentNamesTheOfferedRelease) {
    const std::vector<BindingCase> cases = {
        {"NamesThisRelease", kReleaseComment, "1.7.5", "korvex-1.7.5.tar.gz"},
        {"MinisignStyleFieldsInAnyOrder", "timestamp:1765000000\tfile:korvex-1.7.5.tar.gz\thashed version:v1.7.5",
         "1.7.5", "korvex-1.7.5.tar.gz"},
        {"OlderPackageOfferedAsNewer", kReleaseComment, "9.9.9", "korvex-1.7.5.tar.gz", "version 1.7.5"},
        {"PackageOfferedAsAnotherFile", kReleaseComment, "1.7.5", "korvex-9.9.9.tar.gz", "file korvex-1.7.5"},
        {"BuildMetadataDiffers", kReleaseComment, "1.7.5+other", "korvex-1.7.5.tar.gz", "version 1.7.5"},
        {"MinisignDefaultCommentNamesNoVersion", "", "1.7.5", "korvex-1.7.5.tar.gz", "no \"version:\""},
        {"NoFileField", "version:1.7.5", "1.7.5", "korvex-1.7.5.tar.gz", "no \"file:\""},
        {"EmptyVersion", "version: file:korvex-1.7.5.tar.gz", "1.7.5", "korvex-1.7.5.tar.gz", "no \"version:\""},
        {"VersionGivenTwice", "version:1.7.5 version:9.9.9 file:korvex-1.7.5.tar.gz", "9.9.9", "korvex-1.7.5.tar.gz",
         "twice"},
        {"CommentRewrittenAfterSigning", kReleaseComment, "9.9.9", "korvex-1.7.5.tar.gz", "global signature", "release",
         Algorithm::Prehashed,
         [](auto& lines) { lines[2] = "trusted comment: version:9.9.9\tfile:korvex-1.7.5.tar.gz"; }},
        {"SignedByAnotherKey", kReleaseComment, "1.7.5", "korvex-1.7.5.tar.gz", "key id mismatch", "stranger"},
        {"LegacySignature", kReleaseComment, "1.7.5", "korvex-1.7.5.tar.gz", "legacy", "release", Algorithm::Legacy},
    };
    const auto key = *MinisignPublicKey::fromSetting(s_key);
    for (const auto& c : cases) {
        auto feedText = s_tool->sign(c.signer, s_package, c.algorithm, c.comment);
        if (c.edit) {
            feedText = editSignatureFile(feedText, c.edit);
        }
        const auto signature = MinisignSignature::fromFeed(feedText);
        ASSERT_TRUE(signature) << c.name << ": " << signature.error();
        const auto offered = Version::parse(c.offeredVersion);
        ASSERT_TRUE(offered) << c.name;
        const auto result = checkReleaseSignature(key, *signature, *offered, c.offeredFile);
        if (!c.refusal) {
            EXPECT_TRUE(result) << c.name << ": " << result.error();
            continue;
        }
        expectSignatureError(result, c.name);
        if (!result) {
            EXPECT_NE(result.error().find(c.refusal), std::string::npos) << c.name << ": " << result.error();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Feeds, ReleaseSignatureTest, ::testing::Values(Algorithm::Prehashed),
                         [](const auto&) { return "Prehashed"; });

} // namespace
} // namespace korvex::updater
