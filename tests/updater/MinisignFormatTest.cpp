#include "common/Base64.h"
#include "updater/MinisignEncoding.h"
#include "updater/MinisignVerifier.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace korvex::updater {
namespace {

// Made once with minisign 0.11 (-G -W, then -S and -S -l); the secret key was discarded. These checks need no
// minisign program, and they pin the byte order of key ids and the trusted-comment format to real minisign output.
constexpr const char* kKeySetting =
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgMzFBMzA4QkNEQTUzODc3RQpSV1IraDFQYXZBaWpNZUdnNUZXYStzcGU2"
    "Uit3MzlPTGpTU3pFUENKeEFMbDZQNmFHbnRtWHNWcwo=";
constexpr const char* kKeyLine = "RWR+h1PavAijMeGg5FWa+spe6R+w39OLjSSzEPCJxALl6P6aGntmXsVs";
constexpr const char* kKeyId = "31A308BCDA53877E";
constexpr const char* kPackage = "Korvex 1.7.5 package\n";
constexpr const char* kPrehashedSignature =
    "dW50cnVzdGVkIGNvbW1lbnQ6IHNpZ25hdHVyZSBmcm9tIG1pbmlzaWduIHNlY3JldCBrZXkKUlVSK2gxUGF2QWlqTVJqV1VuZzd5ZTRJVWFr"
    "cHhQVVpIYjBhQlhUQUtYazdpNm45MmNod3ltVXc3cEZPU2tocmVvS2tyaXJ6RS81MXZmcnErRUplSWtiYWJmeWlGRW54TWdjPQp0cnVzdGVk"
    "IGNvbW1lbnQ6IGtvcnZleCBrbm93biBhbnN3ZXIKMFFvbk1SYy83c2FEQnc5OHlPRmczMERlUkcyd0MwbGxnYUQ3Myttb296TGM3Y1FLNWZn"
    "L3R2LzZMSXFKVVB2VHlBRmZCN2hOY1grWjJmeCtnREpRQ2c9PQo=";
constexpr const char* kLegacySignature =
    "dW50cnVzdGVkIGNvbW1lbnQ6IHNpZ25hdHVyZSBmcm9tIG1pbmlzaWduIHNlY3JldCBrZXkKUldSK2gxUGF2QWlqTWZJbGNCYXNla1JzeFVP"
    "b3FnSEJlMzVoMW9kZmdRblZod2huRjVTLzlQWndLbVVKT3V4VTRVcUsyMFdoZ0xINzl2UEc1Zk1yN1hxL3Bod29QSFppWlEwPQp0cnVzdGVk"
    "IGNvbW1lbnQ6IGtvcnZleCBrbm93biBhbnN3ZXIgbGVnYWN5CkxLQnl3S2F5UFRiazVkM1lXaU96WVpQdGxwbC9NZnJ4c3F3V29Xb2J1YmZm"
    "aU5rUUN4THNVNTNERjM5cDZvejZxS3V0dFNPczNUQ3U1Wk11Mk1TOEJBPT0K";

std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

std::string base64Of(std::string_view text) {
    return encodeBase64(bytesOf(text));
}

TEST(MinisignKnownAnswerTest, RealMinisignOutputIsReadAndOnlyThePrehashedKindVerifies) {
    const auto key = MinisignPublicKey::fromSetting(kKeySetting);
    ASSERT_TRUE(key) << key.error();
    EXPECT_EQ(key->keyIdText(), kKeyId);

    const auto bareLine = MinisignPublicKey::fromSetting(kKeyLine);
    ASSERT_TRUE(bareLine) << bareLine.error();
    EXPECT_EQ(bareLine->key(), key->key());
    EXPECT_EQ(bareLine->keyId(), key->keyId());

    struct Signed {
        const char* feedText;
        MinisignSignature::Algorithm algorithm;
        const char* trustedComment;
    };
    for (const auto& [feedText, algorithm, comment] :
         {Signed{kPrehashedSignature, MinisignSignature::Algorithm::Prehashed, "korvex known answer"},
          Signed{kLegacySignature, MinisignSignature::Algorithm::Legacy, "korvex known answer legacy"}}) {
        const auto signature = MinisignSignature::fromFeed(feedText);
        ASSERT_TRUE(signature) << signature.error();
        EXPECT_EQ(signature->algorithm(), algorithm);
        EXPECT_EQ(signature->trustedComment(), comment);
        const auto verified = MinisignVerifier::verify(*key, *signature, bytesOf(kPackage));
        if (algorithm == MinisignSignature::Algorithm::Prehashed) {
            EXPECT_TRUE(verified) << verified.error();
        } else {
            // Genuine, but checking it would take the whole package in memory.
            ASSERT_FALSE(verified);
            EXPECT_NE(verified.error().find("legacy"), std::string::npos) << verified.error();
        }
        EXPECT_FALSE(MinisignVerifier::verify(*key, *signature, bytesOf("Korvex 1.7.5 package!\n")));

        // The .minisig text itself, as a feed might carry it unencoded, reads the same.
        const auto decoded = decodeBase64(feedText, false);
        const auto plain =
            MinisignSignature::fromFeed({reinterpret_cast<const char*>(decoded->data()), decoded->size()});
        ASSERT_TRUE(plain) << plain.error();
        EXPECT_EQ(plain->signature(), signature->signature());
    }
}

TEST(MinisignKnownAnswerTest, VerifierGivesOneVerdict) {
    auto verifier = MinisignVerifier(*MinisignPublicKey::fromSetting(kKeySetting),
                                     *MinisignSignature::fromFeed(kPrehashedSignature));
    verifier.update(bytesOf(kPackage));
    EXPECT_TRUE(verifier.finish());
    const auto again = verifier.finish();
    ASSERT_FALSE(again);
    EXPECT_NE(again.error().find("signature"), std::string::npos);
}

struct BadText {
    const char* name;
    std::string text;
};

// Readable test listings instead of a byte dump of the case.
void PrintTo(const BadText& c, std::ostream* os) {
    *os << c.name;
}

// Keys that are garbage must be refused up front, never treated as "no key, accept anything".
class BadPublicKeyTest : public ::testing::TestWithParam<BadText> {};

TEST_P(BadPublicKeyTest, IsRefusedAsASignatureProblem) {
    const auto key = MinisignPublicKey::fromSetting(GetParam().text);
    ASSERT_FALSE(key);
    EXPECT_NE(key.error().find("signature"), std::string::npos) << key.error();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadPublicKeyTest,
    ::testing::Values(
        BadText{"Empty", ""}, BadText{"Blank", " \n\t"}, BadText{"NotBase64", "pubkey goes here!"},
        BadText{"Base64OfProse", base64Of("hello world")},
        BadText{"CommentOnly", base64Of("untrusted comment: minisign public key 31A308BCDA53877E\n")},
        BadText{"ExtraLine", base64Of(std::string("untrusted comment: x\n") + kKeyLine + "\n" + kKeyLine + "\n")},
        BadText{"KeyLineTruncated", base64Of("untrusted comment: x\n" + std::string(kKeyLine).substr(0, 40) + "\n")},
        BadText{"KeyLineNotBase64", base64Of("untrusted comment: x\nRWR+h1Pav$ijMeGg5FWa+spe6R+w39OLjSSzEPCJxAL\n")},
        BadText{"WrongAlgorithm", base64Of("untrusted comment: x\n" + encodeBase64([] {
                                               auto line = *decodeBase64(kKeyLine, false);
                                               line[1] = 'D';
                                               return line;
                                           }()) +
                                           "\n")},
        BadText{"SecretKeyFile", base64Of("untrusted comment: minisign encrypted secret key\nRWQAAEIy" +
                                          std::string(150, 'A') + "=\n")}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

class BadSignatureTest : public ::testing::TestWithParam<BadText> {};

TEST_P(BadSignatureTest, IsRefusedAsASignatureProblem) {
    const auto signature = MinisignSignature::fromFeed(GetParam().text);
    ASSERT_FALSE(signature);
    EXPECT_NE(signature.error().find("signature"), std::string::npos) << signature.error();
}

std::string knownSignatureWith(const std::function<void(std::vector<std::string>&)>& edit) {
    const auto decoded = decodeBase64(kPrehashedSignature, false);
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

INSTANTIATE_TEST_SUITE_P(
    Cases, BadSignatureTest,
    ::testing::Values(BadText{"Empty", ""}, BadText{"NotBase64", "%%%"}, BadText{"Base64OfProse", base64Of("hi")},
                      BadText{"ThreeLines", knownSignatureWith([](auto& l) { l.pop_back(); })},
                      BadText{"NoTrustedCommentPrefix", knownSignatureWith([](auto& l) { l[2] = "korvex"; })},
                      BadText{"NoUntrustedCommentLine", knownSignatureWith([](auto& l) { l[0] = "comment"; })},
                      BadText{"SignatureLineShort", knownSignatureWith([](auto& l) { l[1] = l[1].substr(0, 60); })},
                      BadText{"GlobalSignatureShort", knownSignatureWith([](auto& l) { l[3] = base64Of("short"); })},
                      BadText{"UnknownAlgorithm", knownSignatureWith([](auto& l) {
                                  auto bytes = *decodeBase64(l[1], false);
                                  bytes[0] = 'X';
                                  l[1] = encodeBase64(bytes);
                              })}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
} // namespace korvex::updater
