#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvex::updater {

/// The "<os>-<arch>" key under which a release feed lists this build's package, e.g. "linux-x86_64" or
/// "windows-x86_64"; nullopt on a platform the feed format has no name for.
std::optional<std::string> currentPlatformTarget();

/// The feed key for an operating system and processor as compilers name them ("linux", "windows", "darwin";
/// "x86_64", "aarch64", "i686", "armv7"); nullopt for anything outside that table.
std::optional<std::string> platformTarget(std::string_view os, std::string_view arch);

} // namespace korvex::updater
