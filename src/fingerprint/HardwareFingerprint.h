#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvex::fingerprint {

using MacAddress = std::array<std::uint8_t, 6>;

/// Where the machine's identity comes from; the platform layer reads it, tests feed it.
class MachineIdentitySource {
public:
    virtual ~MachineIdentitySource() = default;
    /// The operating system's stable machine id, or nothing when it cannot be read.
    virtual std::optional<std::string> machineId() const = 0;
    /// Hardware addresses of the network adapters, in the order the system lists them.
    virtual std::vector<MacAddress> adapterAddresses() const = 0;
};

/// "0A:1B:2C:3D:4E:5F": six upper-case hex bytes joined by colons.
std::string formatMac(const MacAddress& mac);

/// The first address whose six bytes are not all zero.
std::optional<MacAddress> firstUsableAdapter(const std::vector<MacAddress>& adapters);

/// SHA-256 of "korvex-hw-v1|" + the available parts ("uid:…", "mac:…") joined by "|", as 64 lower-case hex
/// characters; empty when neither part could be read. Computed afresh on every call.
std::string hardwareFingerprint(const MachineIdentitySource& source);

/// The platform's own identity source.
const MachineIdentitySource& systemIdentity();

} // namespace korvex::fingerprint
