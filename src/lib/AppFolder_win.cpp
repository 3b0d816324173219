/*
 * Resolves the Windows per-user folders and the names that keep a second start of the program
 * apart or together. Folder lookups go from the environment to the known folder to the temporary
 * folder. The server name is built from the process token, and the lock file name is derived from
 * it, so both change together. Text is UTF-8 at the interface and wide towards Windows.
 */
#include "AppFolder.h"

#include "common/WideText_win.h"

#include <cstdio>
#include <knownfolders.h>
#include <sddl.h>
#include <shlobj.h>
#include <windows.h>

namespace fs = std::filesystem;

namespace korvex {

EnvReader processEnvironment() {
    return [](const char* name) -> std::optional<std::string> {
        const std::wstring wide = wideFromUtf8(name);
        const DWORD size = ::GetEnvironmentVariableW(wide.c_str(), nullptr, 0);
        // The first call reports the size with the terminator, so 0 means unset and 1 means set
        // but empty; both count as absent.
        if (size <= 1)
            return std::nullopt;
        std::wstring value(size, L'\0');
        const DWORD written = ::GetEnvironmentVariableW(wide.c_str(), value.data(), size);
        // On success the second call returns the length without the terminator: a value of 4
        // characters gives size 5, then 4. A result of size or more means the variable grew
        // between the two calls.
        if (written == 0 || written >= size)
            return std::nullopt;
        value.resize(written);
        return utf8FromWide(value);
    };
}

bool runsAsSuperuser() {
    return false;
}

namespace {

// The path is copied before the shell's buffer is freed, and the buffer is freed on failure too,
// where a null pointer is harmless.
std::optional<fs::path> knownLocalAppData() {
    PWSTR raw = nullptr;
    std::optional<fs::path> out;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &raw)) && raw && *raw)
        out = fs::path(raw);
    ::CoTaskMemFree(raw);
    return out;
}

// The temporary folder Windows gives is the user's own (under the profile), unlike a shared /tmp.
std::optional<fs::path> userTemporaryFolder() {
    wchar_t buffer[MAX_PATH + 1];
    const DWORD n = ::GetTempPathW(MAX_PATH + 1, buffer);
    // A count above MAX_PATH is the size Windows would have needed, not a length written, so the
    // buffer must not be read then.
    if (n == 0 || n > MAX_PATH)
        return std::nullopt;
    return fs::path(std::wstring(buffer, n));
}

// The user's SID and the logon session's id: a second start in another session, or by another user, is
// another instance, while named pipes themselves are visible machine-wide.
std::optional<std::string> userAndLogonSession() {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        return std::nullopt;
    std::optional<std::string> out;
    TOKEN_STATISTICS stats{};
    DWORD size = 0;
    // TOKEN_USER holds a pointer to a SID stored behind it in the same buffer, hence the extra
    // room for the largest SID and the alignment.
    alignas(TOKEN_USER) unsigned char userBuffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    LPWSTR sidText = nullptr;
    // The SID text is allocated by the last call of the chain, so it is freed only inside this
    // branch.
    if (::GetTokenInformation(token, TokenStatistics, &stats, sizeof stats, &size) &&
        ::GetTokenInformation(token, TokenUser, userBuffer, sizeof userBuffer, &size) &&
        ::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(userBuffer)->User.Sid, &sidText)) {
        char session[32];
        // Fixed width keeps the two halves distinct: high 0 and low 0x3e7 give "00000000000003e7",
        // 16 characters.
        std::snprintf(session, sizeof session, "%08lx%08lx",
                      static_cast<unsigned long>(stats.AuthenticationId.HighPart),
                      static_cast<unsigned long>(stats.AuthenticationId.LowPart));
        out = utf8FromWide(sidText) + "-" + session;
        ::LocalFree(sidText);
    }
    ::CloseHandle(token);
    return out;
}

} // namespace

std::optional<fs::path> localAppDataBase(const EnvReader& env) {
    // Converted to wide text first, because a path built from a narrow string would be read in the
    // system's code page instead of UTF-8.
    if (auto local = env("LOCALAPPDATA"))
        return fs::path(wideFromUtf8(*local));
    if (auto known = knownLocalAppData())
        return known;
    return userTemporaryFolder();
}

// A new folder under the user's profile inherits the profile's owner-only access.
bool ensureAppFolder(const fs::path& folder) {
    std::error_code ec;
    // The result is not used: it is false for a folder that already exists, so the check below
    // decides.
    fs::create_directories(folder, ec);
    return fs::is_directory(folder, ec);
}

std::string instanceServerName(const EnvReader&) {
    if (auto scope = userAndLogonSession())
        return "korvex-desktop-" + *scope;
    return "korvex-desktop-" + std::to_string(::GetCurrentProcessId()); // unscoped would hand over across users
}

std::string instanceLockFile(const EnvReader& env) {
    const auto folder = userTemporaryFolder();
    const std::string name = instanceServerName(env) + ".lock";
    // Without a temporary folder the bare name remains, relative to the current directory.
    return folder ? utf8FromWide((*folder / wideFromUtf8(name)).wstring()) : name;
}

} // namespace korvex
