#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace korvex::updater {

/// The hidden file beside the program that a package grows in until it is installed (".korvex.update-<suffix>").
std::filesystem::path partialDownloadPath(const std::filesystem::path& program, std::string_view suffix);

/// Removes the package files a host ended in the middle of a download (killed, or the machine off) left beside
/// the program. Only the single running instance may call it: another instance's download would go as well.
/// Answers how many were removed; what cannot be removed stays, and start-up goes on.
std::size_t removePartialDownloads(const std::filesystem::path& program);

} // namespace korvex::updater
