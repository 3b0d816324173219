/*
 * Builds the feed's platform key from an operating system word and a processor word, both of which
 * must be in the fixed tables. The preprocessor picks this build's own words, so the key describes
 * the compiled program, not the machine: a 32-bit x86 build on 64-bit Windows gives
 * "windows-i686".
 */
#include "updater/PlatformTarget.h"

#include <algorithm>
#include <array>

namespace korvex::updater {

namespace {

constexpr std::array<std::string_view, 3> kOperatingSystems = {"linux", "windows", "darwin"};
constexpr std::array<std::string_view, 4> kArchitectures = {"x86_64", "aarch64", "i686", "armv7"};

constexpr std::string_view kBuildOs =
#if defined(_WIN32)
    "windows";
#elif defined(__APPLE__)
    "darwin";
#elif defined(__linux__)
    "linux";
#else
    "";
#endif

constexpr std::string_view kBuildArch =
#if defined(__x86_64__) || defined(_M_X64)
    "x86_64";
#elif defined(__aarch64__) || defined(_M_ARM64)
    "aarch64";
#elif defined(__i386__) || defined(_M_IX86)
    "i686";
#elif defined(__arm__) || defined(_M_ARM)
    "armv7";
#else
        "";
#endif

template <std::size_t N> bool listed(const std::array<std::string_view, N>& table, std::string_view word) {
    return std::find(table.begin(), table.end(), word) != table.end();
}

} // namespace

// Words must match exactly, case included: "linux" with "amd64" gives nullopt, not "linux-amd64".
std::optional<std::string> platformTarget(std::string_view os, std::string_view arch) {
    if (!listed(kOperatingSystems, os) || !listed(kArchitectures, arch)) {
        return std::nullopt;
    }
    return std::string(os) + "-" + std::string(arch);
}

std::optional<std::string> currentPlatformTarget() {
    return platformTarget(kBuildOs, kBuildArch);
}

} // namespace korvex::updater
