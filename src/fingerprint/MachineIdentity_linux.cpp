// Linux stand-ins for the machine GUID and the adapter list: the systemd/D-Bus machine id, and the link-layer
// addresses getifaddrs reports, in its order.
#include "HardwareFingerprint.h"

#include <fstream>
#include <ifaddrs.h>
#include <netpacket/packet.h>
#include <sys/socket.h>

namespace korvex::fingerprint {

namespace {

// Trailing blanks and a carriage return are cut so that they cannot alter the id. A line left
// empty counts as unreadable, which lets machineId go on to its second path.
std::optional<std::string> firstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line))
        return std::nullopt;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.pop_back();
    if (line.empty())
        return std::nullopt;
    return line;
}

class LinuxIdentity : public MachineIdentitySource {
public:
    std::optional<std::string> machineId() const override {
        if (auto id = firstLine("/etc/machine-id"))
            return id;
        return firstLine("/var/lib/dbus/machine-id");
    }

    std::vector<MacAddress> adapterAddresses() const override {
        std::vector<MacAddress> out;
        ifaddrs* list = nullptr;
        // A failed query gives an empty list, the same result as having no adapters.
        if (getifaddrs(&list) != 0)
            return out;
        for (ifaddrs* it = list; it; it = it->ifa_next) {
            // ifa_addr can be null, so it is tested before the family is read. An interface's IP
            // addresses are separate entries and are skipped here.
            if (!it->ifa_addr || it->ifa_addr->sa_family != AF_PACKET)
                continue;
            const auto* ll = reinterpret_cast<const sockaddr_ll*>(it->ifa_addr);
            if (ll->sll_halen < 6)
                continue;
            // Longer addresses are cut to their first six bytes. All-zero ones, such as
            // loopback's, stay in the list; firstUsableAdapter passes over them.
            MacAddress mac{};
            std::copy(ll->sll_addr, ll->sll_addr + 6, mac.begin());
            out.push_back(mac);
        }
        freeifaddrs(list);
        return out;
    }
};

} // namespace

// The object is built on the first call and lives until the program exits.
const MachineIdentitySource& systemIdentity() {
    static const LinuxIdentity identity;
    return identity;
}

} // namespace korvex::fingerprint
