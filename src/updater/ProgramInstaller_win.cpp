#define _CRT_RAND_S // rand_s: the system's secure generator, declared by <stdlib.h> only when asked for
#include "PartialDownloads.h"
#include "ProgramInstaller.h"

#include "common/OwnerOnlySecurity_win.h"
#include "common/SystemError_win.h"
#include "common/WideText_win.h"

#include <windows.h>

#include <aclapi.h>

#include <cstdlib>
#include <string>
#include <utility>

namespace korvex::updater {

namespace {

constexpr std::intptr_t kClosed = -1;

HANDLE handleOf(std::intptr_t file) {
    return reinterpret_cast<HANDLE>(file);
}

std::string text(const std::filesystem::path& path) {
    return utf8FromWide(path.native());
}

Unexpected<std::string> failure(const std::string& what, DWORD code = ::GetLastError()) {
    return Unexpected("failed to install the update: " + what + ": " + windows::errorText(code));
}

std::string randomSuffix() {
    unsigned int random = 0;
    ::rand_s(&random);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string suffix;
    for (int nibble = 0; nibble < 8; ++nibble, random >>= 4)
        suffix += kHex[random & 0xf];
    return suffix;
}

/// Where install() puts the program it replaces: hidden beside it, under a name removeLeftovers() knows.
std::wstring asidePrefix(const std::filesystem::path& program) {
    return L"." + program.filename().native() + L".old-";
}

} // namespace

Result<ProgramInstaller> ProgramInstaller::begin(const std::filesystem::path& program) {
    auto temporary = partialDownloadPath(program, randomSuffix());
    // Owner-only until it is verified and installed: nobody else reads, or swaps in, a package half downloaded.
    const auto security = windows::OwnerOnly::forCurrentUser();
    if (!security)
        return failure("read the current user");
    const auto descriptor = security->descriptor(false);
    // CREATE_NEW: never an existing file, and never through a link planted under the name.
    const HANDLE file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE | READ_CONTROL | WRITE_DAC, 0,
                                      &descriptor->attributes, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return failure("create " + text(temporary));
    return ProgramInstaller(program, std::move(temporary), reinterpret_cast<std::intptr_t>(file));
}

void ProgramInstaller::removeLeftovers(const std::filesystem::path& program) {
    const std::wstring prefix = asidePrefix(program);
    WIN32_FIND_DATAW entry{};
    const HANDLE search = ::FindFirstFileW((program.parent_path() / (prefix + L"*")).c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::wstring_view name(entry.cFileName);
        // The pattern also matches short 8.3 names; the long name is checked again.
        if (name.size() > prefix.size() && name.starts_with(prefix) &&
            !(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            ::DeleteFileW((program.parent_path() / name).c_str()); // still running: left for a later start
    } while (::FindNextFileW(search, &entry));
    ::FindClose(search);
}

ProgramInstaller::ProgramInstaller(ProgramInstaller&& other) noexcept
    : m_program(std::move(other.m_program)), m_temporary(std::move(other.m_temporary)),
      m_file(std::exchange(other.m_file, kClosed)), m_size(other.m_size) {
    other.m_temporary.clear();
}

ProgramInstaller::~ProgramInstaller() {
    discard();
}

void ProgramInstaller::discard() {
    if (m_file != kClosed)
        ::CloseHandle(handleOf(std::exchange(m_file, kClosed)));
    if (!m_temporary.empty())
        ::DeleteFileW(m_temporary.c_str());
    m_temporary.clear();
}

Result<void> ProgramInstaller::append(std::span<const std::uint8_t> bytes) {
    if (m_file == kClosed)
        return Unexpected(std::string("failed to install the update: the package is closed"));
    std::size_t written = 0;
    while (written < bytes.size()) {
        const DWORD chunk = DWORD(std::min<std::size_t>(bytes.size() - written, 1u << 30));
        DWORD n = 0;
        if (!::WriteFile(handleOf(m_file), bytes.data() + written, chunk, &n, nullptr) || n == 0)
            return failure("write " + text(m_temporary));
        written += n;
    }
    m_size += written;
    return {};
}

Result<void> ProgramInstaller::install() {
    if (m_file == kClosed)
        return Unexpected(std::string("failed to install the update: the package is closed"));
    if (m_size == 0)
        return Unexpected(std::string("failed to install the update: the package is empty"));
    // Verified and complete: from now on it is the program, with the permissions of the folder it is installed in
    // (every user of the machine may run it), no longer the owner-only ones it was downloaded with.
    ACL inherited{};
    ::InitializeAcl(&inherited, sizeof inherited, ACL_REVISION);
    if (!::FlushFileBuffers(handleOf(m_file)))
        return failure("flush " + text(m_temporary));
    if (const DWORD rc = ::SetSecurityInfo(handleOf(m_file), SE_FILE_OBJECT,
                                           DACL_SECURITY_INFORMATION | UNPROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                           nullptr, &inherited, nullptr);
        rc != ERROR_SUCCESS)
        return failure("open up " + text(m_temporary), rc);
    ::CloseHandle(handleOf(std::exchange(m_file, kClosed)));

    // The running program's file may be renamed but not replaced: it goes aside first. Both renames are written
    // through before they return.
    const auto aside = m_program.parent_path() / (asidePrefix(m_program) + wideFromUtf8(randomSuffix()));
    bool movedAside = true;
    if (!::MoveFileExW(m_program.c_str(), aside.c_str(), MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_NOT_FOUND)
            return failure("replace " + text(m_program), error);
        movedAside = false; // nothing to replace: the package simply takes the name
    }
    if (!::MoveFileExW(m_temporary.c_str(), m_program.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = ::GetLastError();
        // The program goes back under its name, so it still starts; the package is removed with this installer.
        if (movedAside)
            ::MoveFileExW(aside.c_str(), m_program.c_str(), MOVEFILE_WRITE_THROUGH);
        return failure("replace " + text(m_program), error);
    }
    m_temporary.clear();
    // Succeeds unless the old program is the one running now; then the next start removes it.
    if (movedAside)
        ::DeleteFileW(aside.c_str());
    return {};
}

} // namespace korvex::updater
