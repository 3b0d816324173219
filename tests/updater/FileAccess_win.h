#pragma once

// Who may use a file, by its security descriptor as the system reports it.

#include <windows.h>

#include <aclapi.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace korvex::test {

/// The access entries of `file` and whether they are protected from the parent folder's.
struct Access {
    bool read = false;
    bool isProtected = false;
    bool onlyUserAndSystem = true; ///< no entry names anyone but the current user and the system account
};

inline Access accessOf(const std::filesystem::path& file) {
    Access access;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR raw = nullptr;
    if (::GetNamedSecurityInfoW(file.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                                nullptr, &raw) != ERROR_SUCCESS)
        return access;
    const std::unique_ptr<void, decltype(&::LocalFree)> held(raw, &::LocalFree);
    access.read = dacl != nullptr;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ::GetSecurityDescriptorControl(raw, &control, &revision);
    access.isProtected = (control & SE_DACL_PROTECTED) != 0;

    HANDLE token = nullptr;
    ::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token);
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<std::uint8_t> user(size);
    ::GetTokenInformation(token, TokenUser, user.data(), size, &size);
    ::CloseHandle(token);
    const PSID userSid = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
    std::uint8_t system[SECURITY_MAX_SID_SIZE];
    DWORD systemSize = sizeof system;
    ::CreateWellKnownSid(WinLocalSystemSid, nullptr, system, &systemSize);
    for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
        void* entry = nullptr;
        ::GetAce(dacl, i, &entry);
        PSID sid = &static_cast<ACCESS_ALLOWED_ACE*>(entry)->SidStart;
        if (!::EqualSid(sid, userSid) && !::EqualSid(sid, system))
            access.onlyUserAndSystem = false;
    }
    return access;
}

inline bool onlyTheOwnerCanOpen(const std::filesystem::path& file) {
    const Access access = accessOf(file);
    return access.read && access.onlyUserAndSystem;
}

/// The program takes the permissions of the folder it lies in, as every program installed there.
inline bool everyoneCanRun(const std::filesystem::path& file) {
    const Access access = accessOf(file);
    return access.read && !access.isProtected;
}

} // namespace korvex::test
