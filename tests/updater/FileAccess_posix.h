#pragma once

// Who may use a file, by its POSIX mode.

#include <filesystem>
#include <sys/stat.h>

namespace korvex::test {

inline mode_t modeOf(const std::filesystem::path& file) {
    struct stat info {};
    ::stat(file.c_str(), &info);
    return info.st_mode & 0777;
}

inline bool onlyTheOwnerCanOpen(const std::filesystem::path& file) {
    return modeOf(file) == 0600;
}

inline bool everyoneCanRun(const std::filesystem::path& file) {
    return modeOf(file) == 0755;
}

} // namespace korvex::test
