#include "AppFolder.h"

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace korvex {

EnvReader processEnvironment() {
    return [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (!value || !*value)
            return std::nullopt;
        return std::string(value);
    };
}

namespace {
fs::path homeFolder(const EnvReader& env) {
    if (auto home = env("HOME"))
        return *home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return fs::path("/");
}

// A folder we may trust for a socket: ours, not a link, reachable by nobody else.
bool isPrivateFolder(const fs::path& folder) {
    struct stat st {};
    return lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
           (st.st_mode & 077) == 0;
}
} // namespace

fs::path localAppDataBase(const EnvReader& env) {
    if (auto local = env("LOCALAPPDATA"))
        return *local;
    if (auto xdg = env("XDG_DATA_HOME"); xdg && fs::path(*xdg).is_absolute())
        return *xdg;
    return homeFolder(env) / ".local" / "share";
}

fs::path appFolder(const EnvReader& env) { return localAppDataBase(env) / kAppIdentifier; }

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
    const fs::path folder = appFolder(env);
    if (isPrivateFolder(folder))
        return (folder / "instance.sock").string();
    return "korvex-desktop-" + std::to_string(getuid());
}

} // namespace korvex
