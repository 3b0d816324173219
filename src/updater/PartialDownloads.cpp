#include "updater/PartialDownloads.h"

#include <string>
#include <system_error>

namespace korvex::updater {

namespace {
// In the system's own spelling of names (UTF-16 on Windows), so a program name in any script compares alike.
using NativeName = std::filesystem::path::string_type;

NativeName partialDownloadPrefix(const std::filesystem::path& program) {
    return std::filesystem::path(".").native() + program.filename().native() +
           std::filesystem::path(".update-").native();
}
} // namespace

std::filesystem::path partialDownloadPath(const std::filesystem::path& program, std::string_view suffix) {
    return program.parent_path() / (partialDownloadPrefix(program) + std::filesystem::path(suffix).native());
}

std::size_t removePartialDownloads(const std::filesystem::path& program) {
    namespace fs = std::filesystem;
    const NativeName prefix = partialDownloadPrefix(program);
    std::error_code error;
    fs::directory_iterator entries(program.parent_path(), error);
    if (error) {
        return 0;
    }
    std::size_t removed = 0;
    for (const auto& entry : entries) {
        const NativeName name = entry.path().filename().native();
        if (name.size() <= prefix.size() || !name.starts_with(prefix)) {
            continue;
        }
        // Only files the installer could have made: a folder of that name is someone else's and stays.
        const auto kind = entry.symlink_status(error).type();
        if (error || (kind != fs::file_type::regular && kind != fs::file_type::symlink)) {
            continue;
        }
        if (fs::remove(entry.path(), error) && !error) {
            ++removed;
        }
    }
    return removed;
}

} // namespace korvex::updater
