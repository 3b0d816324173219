/*
 * Derives a stable identifier for the machine by hashing its system id and the first non-zero
 * adapter address, whichever of them the given source can supply. The prefixes, the separators and
 * the order of the parts all feed the hash, so changing any of them changes the resulting
 * fingerprints.
 */
#include "HardwareFingerprint.h"

#include <sodium.h>

namespace korvex::fingerprint {

std::string formatMac(const MacAddress& mac) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < mac.size(); ++i) {
        if (i)
            out += ':';
        // High half first: 0x0A gives "0", then "A".
        out += digits[mac[i] >> 4];
        out += digits[mac[i] & 0xF];
    }
    return out;
}

std::optional<MacAddress> firstUsableAdapter(const std::vector<MacAddress>& adapters) {
    for (const auto& mac : adapters)
        for (auto byte : mac)
            if (byte != 0)
                return mac;
    return std::nullopt;
}

std::string hardwareFingerprint(const MachineIdentitySource& source) {
    std::vector<std::string> parts;
    if (auto id = source.machineId(); id && !id->empty())
        parts.push_back("uid:" + *id);
    // Depends on the order of the adapter list: if another non-zero address comes first, the
    // fingerprint changes.
    if (auto mac = firstUsableAdapter(source.adapterAddresses()))
        parts.push_back("mac:" + formatMac(*mac));
    if (parts.empty())
        return {};

    std::string input = "korvex-hw-v1";
    for (const auto& part : parts)
        input += "|" + part;
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(input.data()), input.size());
    // Two characters per byte plus the terminator that sodium_bin2hex writes.
    char hex[crypto_hash_sha256_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

} // namespace korvex::fingerprint
