#pragma once

#include "common/Result.h"

#include <cstdint>
#include <filesystem>
#include <span>

namespace korvex::updater {

/// Installs one downloaded package over the program. The package is written as it arrives to a temporary file beside
/// the program that only its owner can read, so no copy of it is held in memory; install() then flushes it, makes it
/// executable and renames it over the program in one step, so an interruption leaves either program, never half of
/// one. An installer that ends without installing removes its temporary file. The running process keeps its old
/// image until it relaunches.
class ProgramInstaller {
public:
    static Result<ProgramInstaller> begin(const std::filesystem::path& program);
    ~ProgramInstaller();
    ProgramInstaller(ProgramInstaller&& other) noexcept;
    ProgramInstaller& operator=(ProgramInstaller&&) = delete;

    Result<void> append(std::span<const std::uint8_t> bytes);
    std::uint64_t size() const { return m_size; }
    const std::filesystem::path& temporaryFile() const { return m_temporary; }

    /// Replaces the program with everything appended; callable once.
    Result<void> install();

private:
    ProgramInstaller(std::filesystem::path program, std::filesystem::path temporary, int fd)
        : m_program(std::move(program)), m_temporary(std::move(temporary)), m_fd(fd) {}
    void discard();

    std::filesystem::path m_program;
    std::filesystem::path m_temporary;
    int m_fd = -1;
    std::uint64_t m_size = 0;
};

} // namespace korvex::updater
