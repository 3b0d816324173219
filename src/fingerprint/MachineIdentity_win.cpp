/*
 * Reads the machine's identity from the registry and from the system's adapter list.
 * WindowsIdentity gets its id through the injected reader, readRegistryText by default, and passes
 * the adapter list to adapterAddressesOf, which turns it into plain values. Failures come back as
 * an empty optional or an empty list, not as exceptions with a system error code.
 */
#include "MachineIdentity_win.h"

#include "common/WideText_win.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace korvex::fingerprint {

std::optional<std::string> readRegistryText(HKEY root, std::wstring_view key, std::wstring_view value, REGSAM access) {
    HKEY handle = nullptr;
    if (::RegOpenKeyExW(root, std::wstring(key).c_str(), 0, access, &handle) != ERROR_SUCCESS)
        return std::nullopt;
    const std::wstring name(value);
    std::optional<std::string> out;
    DWORD type = 0, bytes = 0;
    if (::RegQueryValueExW(handle, name.c_str(), nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ)) {
        // The first query gives the size in bytes, and one extra character leaves room for a
        // terminator.
        std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
        DWORD got = DWORD(text.size() * sizeof(wchar_t));
        if (::RegQueryValueExW(handle, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &got) ==
            ERROR_SUCCESS) {
            // The stored text may or may not carry its terminator.
            text.resize(std::min<std::size_t>(got / sizeof(wchar_t), text.size()));
            // Cuts at the first null character, so a stored terminator does not become part of the
            // id.
            text.resize(std::wstring_view(text.c_str()).size());
            out = utf8FromWide(text);
        }
    }
    ::RegCloseKey(handle);
    return out;
}

std::vector<MacAddress> adapterAddressesOf(const IP_ADAPTER_ADDRESSES* first) {
    std::vector<MacAddress> out;
    for (auto* adapter = first; adapter; adapter = adapter->Next) {
        MacAddress mac{};
        // The address length is not consulted. PhysicalAddress is a fixed array of eight bytes, so
        // reading six stays inside it.
        std::copy(adapter->PhysicalAddress, adapter->PhysicalAddress + mac.size(), mac.begin());
        out.push_back(mac);
    }
    return out;
}

std::optional<std::string> WindowsIdentity::machineId() const {
    auto id = m_read(HKEY_LOCAL_MACHINE, kMachineGuidKey, kMachineGuidValue, KEY_QUERY_VALUE | KEY_WOW64_64KEY);
    // An empty value is treated like an unreadable one.
    if (!id || id->empty())
        return std::nullopt;
    return id;
}

// First the size, then the data; the list may grow between the two calls, so that is tried a few times.
std::vector<MacAddress> WindowsIdentity::adapterAddresses() const {
    ULONG size = 0;
    ULONG status = ::GetAdaptersAddresses(AF_UNSPEC, 0, nullptr, nullptr, &size);
    // Each overflow updates size, so the next pass allocates what was just asked for. Any other
    // status ends the loop and gives an empty list.
    for (int attempt = 0; attempt < 3 && status == ERROR_BUFFER_OVERFLOW; ++attempt) {
        std::unique_ptr<void, decltype(&std::free)> buffer(std::malloc(size), &std::free);
        if (!buffer)
            return {};
        auto* list = static_cast<IP_ADAPTER_ADDRESSES*>(buffer.get());
        status = ::GetAdaptersAddresses(AF_UNSPEC, 0, nullptr, list, &size);
        // The addresses are copied out before the buffer is freed on return.
        if (status == ERROR_SUCCESS)
            return adapterAddressesOf(list);
    }
    return {};
}

const MachineIdentitySource& systemIdentity() {
    static const WindowsIdentity identity;
    return identity;
}

} // namespace korvex::fingerprint
