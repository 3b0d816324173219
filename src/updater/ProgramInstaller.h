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
///
/// Windows will not replace the file of a running program, but lets it be renamed: there install() first moves the
/// program aside to a hidden name beside it (and back again when the new one cannot take its place), and the copy set
/// aside is deleted at the next start, once nothing runs from it.
class ProgramInstaller {
public:
    static Result<ProgramInstaller> begin(const std::filesystem::path& program);
    /// Deletes what an earlier install() had to leave beside `program`; called once at start-up. Whatever is still in
    /// use stays for a later start.
    static void removeLeftovers(const std::filesystem::path& program);
    ~ProgramInstaller();
    ProgramInstaller(ProgramInstaller&& other) noexcept;
    ProgramInstaller& operator=(ProgramInstaller&&) = delete;

    Result<void> append(std::span<const std::uint8_t> bytes);
    std::uint64_t size() const { return m_size; }
    const std::filesystem::path& temporaryFile() const { return m_temporary; }

    /// Replaces the program with everything appended; callable once.
    Result<void> install();

private:
    ProgramInstaller(std::filesystem::path program, std::filesystem::path temporary, std::intptr_t file)
        : m_program(std::move(program)), m_temporary(std::move(temporary)), m_file(file) {}
    void discard();

    std::filesystem::path m_program;
    std::filesystem::path m_temporary;
    /// The package being written: a file descriptor, or a Windows file handle; -1 once closed.
    std::intptr_t m_file = -1;
    std::uint64_t m_size = 0;
};

} // namespace korvex::updater
