#pragma once

#include "common/Result.h"

#include <cstdint>
#include <filesystem>
#include <span>

namespace korvex::updater {

/// Replaces the installed program with a verified package in one step: the new file is written beside the old
/// one, flushed, made executable and renamed over it, so an interruption leaves either program, never half of
/// one. The running process keeps its old image until it relaunches.
Result<void> installProgram(const std::filesystem::path& program, std::span<const std::uint8_t> package);

} // namespace korvex::updater
