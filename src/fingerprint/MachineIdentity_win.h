#pragma once

// clang-format off
#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>
// clang-format on

#include "HardwareFingerprint.h"

#include <functional>
#include <string_view>

namespace korvex::fingerprint {

inline constexpr const wchar_t* kMachineGuidKey = L"SOFTWARE\\Microsoft\\Cryptography";
inline constexpr const wchar_t* kMachineGuidValue = L"MachineGuid";

/// Reads a string value: (root, key, value name, access flags including the registry view).
using RegistryRead =
    std::function<std::optional<std::string>(HKEY root, std::wstring_view key, std::wstring_view value, REGSAM access)>;

/// A REG_SZ value as UTF-8, or nothing when the key or value cannot be read or is not a string.
std::optional<std::string> readRegistryText(HKEY root, std::wstring_view key, std::wstring_view value, REGSAM access);

/// The addresses of a GetAdaptersAddresses list, in its order: the first six bytes of each physical address.
std::vector<MacAddress> adapterAddressesOf(const IP_ADAPTER_ADDRESSES* first);

/// The Windows identity: MachineGuid from the 64-bit registry view (also in a 32-bit process) through `read`,
/// and the adapter list of GetAdaptersAddresses.
class WindowsIdentity : public MachineIdentitySource {
public:
    explicit WindowsIdentity(RegistryRead read = readRegistryText) : m_read(std::move(read)) {}
    std::optional<std::string> machineId() const override;
    std::vector<MacAddress> adapterAddresses() const override;

private:
    RegistryRead m_read;
};

} // namespace korvex::fingerprint
