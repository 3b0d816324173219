// The app folder on Windows. There is no openat: every file is reached by its full path under the folder, which is
// safe because the folder stays open for the vault's life without sharing delete access, so neither it nor any folder
// above it can be renamed, removed or swapped for a junction meanwhile. Privacy is the security descriptor: the folder
// and each file carry a protected DACL (nothing inherited from the parent) that allows only the current user.
#define _CRT_RAND_S
#include "vault/PrivateFolder.h"

#include "common/OwnerOnlySecurity_win.h"
#include "common/SystemError_win.h"
#include "common/WideText_win.h"

#include <windows.h>

#include <aclapi.h>

#include <cstdlib>
#include <string_view>
#include <utility>

namespace korvex::vault {

namespace {

using windows::Handle;
using windows::OwnerOnly;

constexpr std::string_view kTemporarySuffix = ".tmp";

Unexpected<VaultError> ioError(std::string what, DWORD code = ::GetLastError()) {
    return Unexpected(VaultError{VaultError::Code::Io, std::move(what) + ": " + windows::errorText(code)});
}

Unexpected<VaultError> unsafe(std::string what) {
    return Unexpected(VaultError{VaultError::Code::UnsafePath, std::move(what)});
}

std::string text(const std::filesystem::path& path) {
    return utf8FromWide(path.native());
}

/// The path the system resolves `handle` to, without the "\\?\" prefix it reports it with.
std::optional<std::filesystem::path> finalPath(HANDLE handle) {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFinalPathNameByHandleW(handle, buffer.data(), DWORD(buffer.size()), 0);
        if (length == 0)
            return std::nullopt;
        if (length < buffer.size()) {
            buffer.resize(length);
            break;
        }
        buffer.resize(length + 1);
    }
    if (buffer.starts_with(L"\\\\?\\UNC\\"))
        return std::filesystem::path(L"\\\\" + buffer.substr(8));
    if (buffer.starts_with(L"\\\\?\\"))
        return std::filesystem::path(buffer.substr(4));
    return std::filesystem::path(buffer);
}

/// Opens a folder for reading its security and its final path; `follow` resolves a junction or link in its place.
Handle openFolder(const std::filesystem::path& folder, DWORD access, bool follow) {
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    // No FILE_SHARE_DELETE: while this handle lives, the folder cannot be renamed or replaced.
    return Handle(::CreateFileW(folder.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                flags, nullptr));
}

Result<void, VaultError> createMissingFolders(const std::filesystem::path& folder, const OwnerOnly& security) {
    const auto descriptor = security.descriptor(true);
    std::filesystem::path walked;
    for (const auto& part : folder) {
        walked /= part;
        if (!walked.has_relative_path())
            continue; // the drive or share itself
        if (!::CreateDirectoryW(walked.c_str(), &descriptor->attributes) && ::GetLastError() != ERROR_ALREADY_EXISTS)
            return ioError("cannot create folder " + text(walked));
    }
    return {};
}

std::string temporaryName(const std::string& name) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string suffix;
    for (int i = 0; i < 2; ++i) {
        unsigned int random = 0;
        ::rand_s(&random); // the system's secure generator
        for (int nibble = 0; nibble < 8; ++nibble, random >>= 4)
            suffix += kHex[random & 0xf];
    }
    return "." + name + "." + suffix + std::string(kTemporarySuffix);
}

} // namespace

struct PrivateFolder::Impl {
    std::filesystem::path path;
    Handle dir;
    OwnerOnly security;

    std::filesystem::path child(const std::string& name) const { return path / wideFromUtf8(name); }

    // Writes `bytes` to a fresh owner-only temporary file and flushes it to the disk; answers the temporary name.
    Result<std::string, VaultError> writeTemporary(const std::string& name, std::span<const std::uint8_t> bytes) const {
        const std::string tmp = temporaryName(name);
        const auto descriptor = security.descriptor(false);
        Handle file(::CreateFileW(child(tmp).c_str(), GENERIC_WRITE, 0, &descriptor->attributes, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid())
            return ioError("cannot create a temporary file for " + name);
        std::size_t done = 0;
        bool ok = true;
        while (ok && done < bytes.size()) {
            const DWORD chunk = DWORD(std::min<std::size_t>(bytes.size() - done, 1u << 30));
            DWORD written = 0;
            ok = ::WriteFile(file.get(), bytes.data() + done, chunk, &written, nullptr) && written > 0;
            done += written;
        }
        ok = ok && ::FlushFileBuffers(file.get());
        if (!ok) {
            auto failure = ioError("cannot write " + name);
            file.reset();
            ::DeleteFileW(child(tmp).c_str());
            return failure;
        }
        return tmp;
    }
};

PrivateFolder::PrivateFolder(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
PrivateFolder::PrivateFolder(PrivateFolder&& other) noexcept = default;
PrivateFolder& PrivateFolder::operator=(PrivateFolder&& other) noexcept = default;
PrivateFolder::~PrivateFolder() = default;

Result<PrivateFolder, VaultError> PrivateFolder::open(const std::filesystem::path& folder) {
    if (folder.empty() || !folder.is_absolute())
        return unsafe("the app folder must be an absolute path");
    auto security = OwnerOnly::forCurrentUser();
    if (!security)
        return ioError("cannot read the current user");
    if (auto created = createMissingFolders(folder, *security); !created)
        return Unexpected(std::move(created).error());

    // A junction or link naming the folder is followed once, here, as a symbolic link is on other systems; what it
    // resolves to is the folder from then on.
    Handle dir = openFolder(folder, READ_CONTROL | WRITE_DAC | FILE_READ_ATTRIBUTES, true);
    if (!dir.valid())
        return ioError("cannot open folder " + text(folder));
    auto resolved = finalPath(dir.get());
    if (!resolved)
        return ioError("cannot resolve folder " + text(folder));

    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR raw = nullptr;
    if (const DWORD rc =
            ::GetSecurityInfo(dir.get(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                              nullptr, &dacl, nullptr, &raw);
        rc != ERROR_SUCCESS)
        return ioError("cannot inspect folder " + text(*resolved), rc);
    const std::unique_ptr<void, decltype(&::LocalFree)> descriptor(raw, &::LocalFree);
    if (!security->isOurs(owner))
        return unsafe("the app folder " + text(*resolved) + " belongs to another user");
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ::GetSecurityDescriptorControl(raw, &control, &revision);
    // Set only when it differs: setting it passes the entry down to everything inside, once.
    if (!security->matches(control, dacl, true)) {
        auto acl = security->acl(true);
        if (const DWORD rc = ::SetSecurityInfo(dir.get(), SE_FILE_OBJECT,
                                               DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                               nullptr, reinterpret_cast<PACL>(acl.data()), nullptr);
            rc != ERROR_SUCCESS)
            return ioError("cannot make folder " + text(*resolved) + " private", rc);
    }

    auto impl = std::make_unique<Impl>();
    impl->path = std::move(*resolved);
    impl->dir = std::move(dir);
    impl->security = std::move(*security);
    return PrivateFolder(std::move(impl));
}

const std::filesystem::path& PrivateFolder::path() const {
    return m_impl->path;
}

Result<std::string, VaultError> PrivateFolder::childName(const std::filesystem::path& candidate) const {
    if (!candidate.is_absolute())
        return unsafe("a vault path must be absolute");
    // Refused even when the result would land back inside the folder: such a path is never produced honestly.
    for (const auto& part : candidate) {
        if (part == "..")
            return unsafe("a vault path must not contain \"..\"");
    }
    const auto name = candidate.filename();
    if (name.empty() || name == ".")
        return unsafe("a vault path must name a file");
    // "name:stream" would write into an alternate stream of another file.
    if (name.native().find(L':') != std::wstring::npos)
        return unsafe("a vault path must name a file");
    const Handle parent = openFolder(candidate.parent_path(), FILE_READ_ATTRIBUTES, true);
    const auto resolved = parent.valid() ? finalPath(parent.get()) : std::nullopt;
    if (!resolved || *resolved != m_impl->path)
        return unsafe("the vault path " + text(candidate) + " is outside the app folder");
    return utf8FromWide(name.native());
}

Result<std::optional<std::vector<std::uint8_t>>, VaultError> PrivateFolder::readFile(const std::string& name,
                                                                                     std::size_t maxSize) const {
    // The reparse point itself is opened, never what it points to; folders open too, so they can be named as such.
    Handle file(::CreateFileW(m_impl->child(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.valid()) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return std::optional<std::vector<std::uint8_t>>();
        return ioError("cannot open " + name, error);
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file.get(), &info))
        return ioError("cannot inspect " + name);
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return unsafe(name + " is a symbolic link");
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || ::GetFileType(file.get()) != FILE_TYPE_DISK)
        return unsafe(name + " is not a regular file");
    const std::uint64_t size = (std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (size > maxSize)
        return Unexpected(VaultError{VaultError::Code::BadFormat, name + " is too large"});
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD got = 0;
        if (!::ReadFile(file.get(), bytes.data() + done, DWORD(bytes.size() - done), &got, nullptr))
            return ioError("cannot read " + name);
        if (got == 0)
            break; // shrank while reading; the format checks catch a short file
        done += got;
    }
    bytes.resize(done);
    return std::optional<std::vector<std::uint8_t>>(std::move(bytes));
}

Result<void, VaultError> PrivateFolder::replaceFile(const std::string& name,
                                                    std::span<const std::uint8_t> bytes) const {
    auto tmp = m_impl->writeTemporary(name, bytes);
    if (!tmp)
        return Unexpected(std::move(tmp).error());
    // One rename, flushed before it returns: after a crash the name holds the old file or the new one. A link in the
    // name's place is replaced itself, never followed; the new file keeps its own owner-only descriptor.
    if (!::MoveFileExW(m_impl->child(*tmp).c_str(), m_impl->child(name).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        auto failure = ioError("cannot replace " + name);
        ::DeleteFileW(m_impl->child(*tmp).c_str());
        return failure;
    }
    return {};
}

Result<bool, VaultError> PrivateFolder::createFileOnce(const std::string& name,
                                                       std::span<const std::uint8_t> bytes) const {
    auto tmp = m_impl->writeTemporary(name, bytes);
    if (!tmp)
        return Unexpected(std::move(tmp).error());
    // Without MOVEFILE_REPLACE_EXISTING the rename fails when the name exists, which makes "create once" atomic.
    const BOOL moved = ::MoveFileExW(m_impl->child(*tmp).c_str(), m_impl->child(name).c_str(), MOVEFILE_WRITE_THROUGH);
    const DWORD error = ::GetLastError();
    if (moved)
        return true;
    ::DeleteFileW(m_impl->child(*tmp).c_str());
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
        return false;
    return ioError("cannot create " + name, error);
}

void PrivateFolder::removeStaleTemporaries(const std::string& name) const {
    const std::string prefix = "." + name + ".";
    WIN32_FIND_DATAW entry{};
    const HANDLE search = ::FindFirstFileW(m_impl->child(prefix + "*" + std::string(kTemporarySuffix)).c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        // The pattern also matches short 8.3 names; the long name is checked again.
        const std::string entryName = utf8FromWide(entry.cFileName);
        if (entryName.size() > prefix.size() + kTemporarySuffix.size() && entryName.starts_with(prefix) &&
            entryName.ends_with(kTemporarySuffix) && !(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            ::DeleteFileW(m_impl->child(entryName).c_str());
    } while (::FindNextFileW(search, &entry));
    ::FindClose(search);
}

} // namespace korvex::vault
