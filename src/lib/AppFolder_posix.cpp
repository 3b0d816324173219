#include "AppFolder.h"

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace korvex {

// HOME, when the session does not set it, comes from the account database, as a login shell would set it.
EnvReader processEnvironment() {
    return [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (value && *value)
            return std::string(value);
        if (std::string_view(name) == "HOME")
            if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir)
                return std::string(pw->pw_dir);
        return std::nullopt;
    };
}

bool runsAsSuperuser() {
    return ::geteuid() == 0;
}

namespace {

// A folder we may trust for a socket: ours, not a link, reachable by nobody else.
bool isPrivateFolder(const fs::path& folder) {
    struct stat st {};
    return lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}
} // namespace

std::optional<fs::path> localAppDataBase(const EnvReader& env) {
    if (auto local = env("LOCALAPPDATA"))
        return fs::path(*local);
    if (auto xdg = env("XDG_DATA_HOME"); xdg && fs::path(*xdg).is_absolute())
        return fs::path(*xdg);
    if (auto home = env("HOME"); home && fs::path(*home).is_absolute())
        return fs::path(*home) / ".local" / "share";
    return std::nullopt;
}

bool ensureAppFolder(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec))
        return false;
    ::chmod(folder.c_str(), 0700);
    return true;
}

std::string instanceServerName(const EnvReader& env) {
    if (auto runtime = env("XDG_RUNTIME_DIR"); runtime && isPrivateFolder(*runtime))
        return (fs::path(*runtime) / "korvex-desktop.sock").string();
    if (const auto folder = appFolder(env); folder && isPrivateFolder(*folder))
        return (*folder / "instance.sock").string();
    return "korvex-desktop-" + std::to_string(getuid());
}

std::string instanceLockFile(const EnvReader& env) {
    return instanceServerName(env) + ".lock";
}

} // namespace korvex
