#include "fingerprint/HardwareFingerprint.h"

#include <gtest/gtest.h>

using namespace korvex::fingerprint;

// What the fingerprint relies on from each system's identity source: the same answers every time, and an id
// that is either missing or has text.
TEST(MachineIdentity, TheSystemsAnswersAreStable) {
    const auto& identity = systemIdentity();
    const auto id = identity.machineId();
    if (id) {
        EXPECT_FALSE(id->empty());
    }
    EXPECT_EQ(identity.machineId(), id);
    EXPECT_EQ(&systemIdentity(), &identity);
    EXPECT_EQ(identity.adapterAddresses(), identity.adapterAddresses());
}
