/*
 * Checks how a machine id and adapter addresses become one fingerprint. A fake source supplies
 * chosen inputs for exact results, and the last tests cover address formatting and the real
 * machine, where just the form and repeatability can be checked.
 */
#include "fingerprint/HardwareFingerprint.h"

#include <gtest/gtest.h>

using namespace korvex::fingerprint;

namespace {
// Hands back its fields unchanged, so a test controls the presence of the id and the order of the
// adapters.
struct FakeIdentity : MachineIdentitySource {
    std::optional<std::string> id;
    std::vector<MacAddress> adapters;
    std::optional<std::string> machineId() const override { return id; }
    std::vector<MacAddress> adapterAddresses() const override { return adapters; }
};

const MacAddress kZero{};
const MacAddress kNic{0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F};
const MacAddress kOther{0x00, 0x00, 0x00, 0x00, 0x00, 0x01};
} // namespace

TEST(HardwareFingerprint, KnownVectors) {
    struct Case {
        std::optional<std::string> id;
        std::vector<MacAddress> adapters;
        const char* expected;
    };
    // The second and third rows share a hash because an empty id counts as a missing one. An id
    // with no usable adapter still gives a hash of its own, while having neither gives an empty
    // string instead of a hash of nothing.
    const Case cases[] = {
        {"0123456789abcdef0123456789abcdef",
         {kNic},
         "e9545518d73b3131749d5b8e8376ccb91996e55b7ef000a4eda5204d739c7657"},
        // The first adapter with a non-zero address counts; loopback's all-zero one is skipped.
        {std::nullopt, {kZero, kNic, kOther}, "1a124fa99a08430eec572cb46a19fda1996de16a62b0110cfaa11d8ddb9b7939"},
        {"", {kZero, kNic}, "1a124fa99a08430eec572cb46a19fda1996de16a62b0110cfaa11d8ddb9b7939"},
        {"0123456789abcdef0123456789abcdef",
         {kZero},
         "ae892bc137de953fb61cfd7379eb2fe9a38b327cfe0df993edde5e8474be4671"},
        {std::nullopt, {}, ""},
        {std::nullopt, {kZero, kZero}, ""},
    };
    for (const auto& c : cases) {
        FakeIdentity identity;
        identity.id = c.id;
        identity.adapters = c.adapters;
        EXPECT_EQ(hardwareFingerprint(identity), c.expected);
    }
}

// Only the order differs between the two machines, and the first usable address is the one that
// counts.
TEST(HardwareFingerprint, AnAdapterListedFirstChangesTheId) {
    FakeIdentity a, b;
    a.adapters = {kNic, kOther};
    b.adapters = {kOther, kNic};
    EXPECT_NE(hardwareFingerprint(a), hardwareFingerprint(b));
}

TEST(HardwareFingerprint, MacFormatting) {
    EXPECT_EQ(formatMac(kNic), "0A:1B:2C:3D:4E:5F");
    EXPECT_EQ(formatMac({0xff, 0xee, 0x00, 0x01, 0xa0, 0x0b}), "FF:EE:00:01:A0:0B");
}

TEST(HardwareFingerprint, ThisMachineIsStableAndWellFormed) {
    const auto first = hardwareFingerprint(systemIdentity());
    EXPECT_EQ(first, hardwareFingerprint(systemIdentity()));
    // A machine with neither an id nor a usable adapter may answer with an empty string, so the
    // form is checked only when there is one.
    if (!first.empty()) {
        EXPECT_EQ(first.size(), 64u);
        EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    }
}
