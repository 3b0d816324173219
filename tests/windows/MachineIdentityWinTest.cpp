/*
 * Tests how the machine's identity is read from Windows: the machine GUID in the registry and the
 * hardware addresses of the network adapters. A fake registry reader shows which key, value and
 * access rights are asked for, a temporary key feeds the real reader, and a hand-built adapter
 * list takes the place of the system's. The last test reads the actual machine and expects two
 * reads to agree.
 */
#include "fingerprint/MachineIdentity_win.h"

#include <gtest/gtest.h>

using namespace korvex::fingerprint;

namespace {
// A throwaway key under the user's own hive, removed afterwards.
class TestKey {
public:
    TestKey() {
        m_path = L"Software\\KorvexTest\\Identity-" + std::to_wstring(::GetCurrentProcessId());
        ::RegCreateKeyExW(HKEY_CURRENT_USER, m_path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_key, nullptr);
    }
    ~TestKey() {
        ::RegCloseKey(m_key);
        ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\KorvexTest");
    }
    // The size counts bytes, not characters, and the data is stored as given, with or without a
    // terminator.
    void set(const wchar_t* name, DWORD type, const void* data, DWORD bytes) {
        ::RegSetValueExW(m_key, name, 0, type, static_cast<const BYTE*>(data), bytes);
    }
    const std::wstring& path() const { return m_path; }

private:
    std::wstring m_path;
    HKEY m_key = nullptr;
};
} // namespace

TEST(MachineIdentityWin, ReadsTheGuidThroughThe64BitView) {
    struct Call {
        HKEY root;
        std::wstring key, value;
        REGSAM access;
    };
    std::vector<Call> calls;
    const WindowsIdentity identity([&](HKEY root, std::wstring_view key, std::wstring_view value, REGSAM access) {
        // Copied into strings because the views need not outlive this call.
        calls.push_back({root, std::wstring(key), std::wstring(value), access});
        return std::optional<std::string>("6f1c2a3b-0000-4000-8000-00000000abcd");
    });
    EXPECT_EQ(identity.machineId(), "6f1c2a3b-0000-4000-8000-00000000abcd");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].root, HKEY_LOCAL_MACHINE);
    EXPECT_EQ(calls[0].key, L"SOFTWARE\\Microsoft\\Cryptography");
    EXPECT_EQ(calls[0].value, L"MachineGuid");
    EXPECT_TRUE(calls[0].access & KEY_WOW64_64KEY) << "a 32-bit process would read the redirected copy";
    EXPECT_FALSE(calls[0].access & KEY_WOW64_32KEY);
    EXPECT_TRUE(calls[0].access & KEY_QUERY_VALUE);
}

TEST(MachineIdentityWin, AnUnreadableOrEmptyGuidIsLeftOut) {
    // No answer and an empty one both end as nullopt, so an empty identifier is not passed on.
    for (const auto& answer : {std::optional<std::string>(), std::optional<std::string>("")}) {
        const WindowsIdentity identity([&](HKEY, std::wstring_view, std::wstring_view, REGSAM) { return answer; });
        EXPECT_EQ(identity.machineId(), std::nullopt);
    }
}

TEST(MachineIdentityWin, RegistryTextTable) {
    TestKey key;
    const wchar_t guid[] = L"0123-\u00e9";     // stored with its terminator
    const wchar_t bare[] = {L'a', L'b', L'c'}; // stored without one
    const DWORD number = 7;
    key.set(L"Text", REG_SZ, guid, sizeof guid);
    // Six bytes for three characters and no terminator: the reader has to go by the stored length
    // and must not drop the last character.
    key.set(L"Bare", REG_SZ, bare, sizeof bare);
    key.set(L"Number", REG_DWORD, &number, sizeof number);
    struct Case {
        const wchar_t* value;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {L"Text", "0123-\xc3\xa9"},
        {L"Bare", "abc"},
        {L"Number", std::nullopt},
        {L"Missing", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readRegistryText(HKEY_CURRENT_USER, key.path(), c.value, KEY_QUERY_VALUE | KEY_WOW64_64KEY),
                  c.expected);
    EXPECT_EQ(readRegistryText(HKEY_CURRENT_USER, L"Software\\KorvexTest\\NoSuchKey", L"Text", KEY_QUERY_VALUE),
              std::nullopt);
}

TEST(MachineIdentityWin, AdaptersInListOrderWithTheirFirstSixBytes) {
    // Zeroed, so the first adapter has an address length of 0 and the last one's Next is null,
    // which ends the list.
    IP_ADAPTER_ADDRESSES adapters[3] = {};
    adapters[0].Next = &adapters[1];
    adapters[1].Next = &adapters[2];
    const BYTE loopback[8] = {};
    const BYTE tunnel[8] = {0, 0, 0, 0, 0, 0, 0, 0xe0}; // eight bytes, the first six zero
    const BYTE nic[8] = {0x0a, 0x1b, 0x2c, 0x3d, 0x4e, 0x5f, 0, 0};
    std::copy(loopback, loopback + 8, adapters[0].PhysicalAddress);
    std::copy(tunnel, tunnel + 8, adapters[1].PhysicalAddress);
    // All eight bytes count as the address, but only six are taken: the 0xe0 at index 7 is lost
    // and the result equals the loopback's zeros. Both zero addresses stay in the list and hold
    // their places.
    adapters[1].PhysicalAddressLength = 8;
    std::copy(nic, nic + 8, adapters[2].PhysicalAddress);
    adapters[2].PhysicalAddressLength = 6;
    const auto macs = adapterAddressesOf(adapters);
    EXPECT_EQ(macs,
              (std::vector<MacAddress>{MacAddress{}, MacAddress{}, MacAddress{0x0a, 0x1b, 0x2c, 0x3d, 0x4e, 0x5f}}));
    EXPECT_TRUE(adapterAddressesOf(nullptr).empty());
}

TEST(MachineIdentityWin, ThisMachinesGuidIsReadAndStable) {
    const auto id = systemIdentity().machineId();
    ASSERT_TRUE(id) << "Windows and a Wine prefix both carry a MachineGuid";
    // A GUID in text form has 32 hexadecimal digits and four hyphens.
    EXPECT_EQ(id->size(), 36u) << *id;
    EXPECT_EQ(systemIdentity().machineId(), id);
    EXPECT_EQ(systemIdentity().adapterAddresses(), systemIdentity().adapterAddresses());
}
