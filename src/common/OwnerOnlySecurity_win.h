#pragma once

// Handles and owner-only security descriptors for the Windows back ends that keep private files (the vault's folder,
// the updater's package). Only Windows files include this.

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace korvex::windows {

/// A kernel handle closed when this goes.
class Handle {
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) noexcept : m_handle(handle) {}
    Handle(Handle&& other) noexcept : m_handle(std::exchange(other.m_handle, INVALID_HANDLE_VALUE)) {}
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) {
            reset();
            m_handle = std::exchange(other.m_handle, INVALID_HANDLE_VALUE);
        }
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { reset(); }

    HANDLE get() const noexcept { return m_handle; }
    bool valid() const noexcept { return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr; }
    /// Closes now; false when closing reported an error.
    bool close() noexcept { return !valid() || ::CloseHandle(std::exchange(m_handle, INVALID_HANDLE_VALUE)); }
    void reset() noexcept { close(); }

private:
    HANDLE m_handle;
};

/// Security that lets only the current user in: owned by the user, one access entry granting the user everything,
/// and protected, so no permission of the parent folder flows in. A folder's entry is inherited by what is created
/// inside it.
class OwnerOnly {
public:
    /// nullopt when the process token cannot be read (GetLastError says why).
    static std::optional<OwnerOnly> forCurrentUser() {
        HANDLE rawToken = nullptr;
        if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &rawToken))
            return std::nullopt;
        const Handle token(rawToken);
        OwnerOnly result;
        if (!tokenSid(token.get(), TokenUser, result.m_user) || !tokenSid(token.get(), TokenOwner, result.m_owner))
            return std::nullopt;
        return result;
    }

    PSID user() const { return sid(m_user); }

    /// Whether `owner` may be trusted: the user, or the owner the user's token gives new files (the Administrators
    /// group, for an elevated administrator).
    bool isOurs(PSID owner) const { return owner && (::EqualSid(owner, user()) || ::EqualSid(owner, sid(m_owner))); }

    /// A self-contained descriptor to create a file (or a folder) with; keep it alive until the call returns.
    struct Descriptor {
        std::vector<std::uint8_t> acl;
        SECURITY_DESCRIPTOR descriptor{};
        SECURITY_ATTRIBUTES attributes{};
    };
    std::unique_ptr<Descriptor> descriptor(bool folder) const {
        auto d = std::make_unique<Descriptor>();
        d->acl = acl(folder);
        ::InitializeSecurityDescriptor(&d->descriptor, SECURITY_DESCRIPTOR_REVISION);
        ::SetSecurityDescriptorOwner(&d->descriptor, user(), FALSE);
        ::SetSecurityDescriptorDacl(&d->descriptor, TRUE, reinterpret_cast<PACL>(d->acl.data()), FALSE);
        ::SetSecurityDescriptorControl(&d->descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
        d->attributes.nLength = sizeof d->attributes;
        d->attributes.lpSecurityDescriptor = &d->descriptor;
        d->attributes.bInheritHandle = FALSE;
        return d;
    }

    /// The one access entry, as an ACL.
    std::vector<std::uint8_t> acl(bool folder) const {
        // ACCESS_ALLOWED_ACE counts the SID's first four bytes already.
        const DWORD size = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + ::GetLengthSid(user());
        std::vector<std::uint8_t> bytes(size);
        auto* list = reinterpret_cast<PACL>(bytes.data());
        ::InitializeAcl(list, size, ACL_REVISION);
        ::AddAccessAllowedAceEx(list, ACL_REVISION, inheritance(folder), FILE_ALL_ACCESS, user());
        return bytes;
    }

    /// Whether a descriptor with `control` and `dacl` is exactly what acl(folder) and protection give.
    bool matches(SECURITY_DESCRIPTOR_CONTROL control, PACL dacl, bool folder) const {
        if (!(control & SE_DACL_PROTECTED) || !dacl || dacl->AceCount != 1)
            return false;
        void* entry = nullptr;
        if (!::GetAce(dacl, 0, &entry))
            return false;
        auto* ace = static_cast<ACCESS_ALLOWED_ACE*>(entry);
        return ace->Header.AceType == ACCESS_ALLOWED_ACE_TYPE && ace->Header.AceFlags == inheritance(folder) &&
               ace->Mask == FILE_ALL_ACCESS && ::EqualSid(&ace->SidStart, user());
    }

private:
    static BYTE inheritance(bool folder) { return folder ? BYTE(OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE) : 0; }
    static PSID sid(const std::vector<std::uint8_t>& bytes) {
        return const_cast<std::uint8_t*>(bytes.data()); // the API takes SIDs as non-const and only reads them
    }
    static bool tokenSid(HANDLE token, TOKEN_INFORMATION_CLASS kind, std::vector<std::uint8_t>& out) {
        DWORD size = 0;
        ::GetTokenInformation(token, kind, nullptr, 0, &size);
        std::vector<std::uint8_t> info(size);
        if (size == 0 || !::GetTokenInformation(token, kind, info.data(), size, &size))
            return false;
        const PSID found = kind == TokenUser ? reinterpret_cast<TOKEN_USER*>(info.data())->User.Sid
                                             : reinterpret_cast<TOKEN_OWNER*>(info.data())->Owner;
        out.resize(::GetLengthSid(found));
        return ::CopySid(DWORD(out.size()), out.data(), found) != FALSE;
    }

    std::vector<std::uint8_t> m_user;
    std::vector<std::uint8_t> m_owner;
};

} // namespace korvex::windows
