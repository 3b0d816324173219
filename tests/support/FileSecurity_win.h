/*
 * Reads a path's owner and access list from Windows and boils them down to flags a test can assert
 * on. securityOf compares the SIDs it finds with those of the current user and the system account.
 * A default Security, with read false, comes back when the user or the descriptor can't be had.
 */
#pragma once

// A file's security descriptor as Windows reports it, in the terms the tests check.

#include "common/OwnerOnlySecurity_win.h"

#include <windows.h>

#include <aclapi.h>

#include <filesystem>
#include <memory>

namespace korvex::test {

struct Security {
    bool read = false; ///< the descriptor could be read at all
    bool protectedDacl = false;
    bool ownedByUser = false;
    int entries = -1;
    bool userHasFullAccess = false;
    /// No entry for anyone but the current user and the system account.
    bool nobodyElse = false;
    BYTE inheritance = 0; ///< of the user's entry
};

inline Security securityOf(const std::filesystem::path& path) {
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR raw = nullptr;
    Security result;
    const auto current = windows::OwnerOnly::forCurrentUser();
    if (!current ||
        ::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                &owner, nullptr, &dacl, nullptr, &raw) != ERROR_SUCCESS)
        return result;
    // owner and dacl point into this one allocation, so it has to stay alive until the last entry
    // is examined.
    const std::unique_ptr<void, decltype(&::LocalFree)> descriptor(raw, &::LocalFree);
    const PSID user = current->user();
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ::GetSecurityDescriptorControl(raw, &control, &revision);
    result.read = true;
    result.protectedDacl = (control & SE_DACL_PROTECTED) != 0;
    result.ownedByUser = owner && ::EqualSid(owner, user);
    // -1 stands for no DACL, which Windows treats as full access for everyone; 0 is an empty DACL,
    // which grants nothing. Without a DACL nobodyElse therefore stays false.
    result.entries = dacl ? dacl->AceCount : -1;
    if (!dacl)
        return result;
    std::uint8_t system[SECURITY_MAX_SID_SIZE];
    DWORD systemSize = sizeof system;
    ::CreateWellKnownSid(WinLocalSystemSid, nullptr, system, &systemSize);
    result.nobodyElse = true;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* entry = nullptr;
        ::GetAce(dacl, i, &entry);
        auto* ace = static_cast<ACCESS_ALLOWED_ACE*>(entry);
        const bool isUser = ::EqualSid(&ace->SidStart, user);
        // The mask must equal FILE_ALL_ACCESS exactly, so an entry granting the user less leaves
        // both the flag and inheritance untouched.
        if (isUser && ace->Header.AceType == ACCESS_ALLOWED_ACE_TYPE && ace->Mask == FILE_ALL_ACCESS) {
            result.userHasFullAccess = true;
            result.inheritance = ace->Header.AceFlags;
        }
        if (!isUser && !::EqualSid(&ace->SidStart, system))
            result.nobodyElse = false;
    }
    return result;
}

} // namespace korvex::test
