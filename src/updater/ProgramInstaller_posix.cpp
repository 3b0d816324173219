/*
 * Writes a package to a temporary file and swaps it in for the program with POSIX calls. begin()
 * creates the file, append() extends it, and install() flushes, closes and renames it. Two members
 * carry the state: while m_file is not negative, bytes can be added, and while m_temporary is not
 * empty, discard() has a file to unlink.
 */
#include "PartialDownloads.h"
#include "ProgramInstaller.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sodium.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace korvex::updater {

namespace {
// Reads errno, so no other system call may come between the failing one and this.
Unexpected<std::string> failure(const std::string& what) {
    return Unexpected("failed to install the update: " + what + ": " + std::strerror(errno));
}
} // namespace

Result<ProgramInstaller> ProgramInstaller::begin(const std::filesystem::path& program) {
    if (sodium_init() < 0)
        return Unexpected(std::string("failed to install the update: libsodium could not start"));
    unsigned char random[4];
    randombytes_buf(random, sizeof random);
    // Two hex digits per byte plus the terminator: 0a 1b 2c 3d becomes "0a1b2c3d" in 9 chars.
    char suffix[2 * sizeof random + 1];
    sodium_bin2hex(suffix, sizeof suffix, random, sizeof random);
    auto temporary = partialDownloadPath(program, suffix);
    // Owner-only until it is verified and installed: nobody else reads, or swaps in, a package half downloaded.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // O_EXCL turns a name already taken into an error here; no second suffix is tried.
    if (fd < 0)
        return failure("create " + temporary.string());
    return ProgramInstaller(program, std::move(temporary), fd);
}

// rename() replaces the program in one step, so an install leaves nothing behind here.
void ProgramInstaller::removeLeftovers(const std::filesystem::path&) {}

ProgramInstaller::ProgramInstaller(ProgramInstaller&& other) noexcept
    : m_program(std::move(other.m_program)), m_temporary(std::move(other.m_temporary)),
      m_file(std::exchange(other.m_file, -1)), m_size(other.m_size) {
    // A moved-from path has an unspecified value, and the source's destructor would unlink
    // whatever it still named.
    other.m_temporary.clear();
}

ProgramInstaller::~ProgramInstaller() {
    discard();
}

void ProgramInstaller::discard() {
    if (m_file >= 0)
        ::close(int(std::exchange(m_file, -1)));
    if (!m_temporary.empty())
        ::unlink(m_temporary.c_str());
    m_temporary.clear();
}

Result<void> ProgramInstaller::append(std::span<const std::uint8_t> bytes) {
    if (m_file < 0)
        return Unexpected(std::string("failed to install the update: the package is closed"));
    std::size_t written = 0;
    // write() may take less than asked: if 4096 of 10000 bytes go out, the next call starts at
    // offset 4096.
    while (written < bytes.size()) {
        const ssize_t n = ::write(int(m_file), bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return failure("write " + m_temporary.string());
        written += std::size_t(n);
    }
    m_size += written;
    return {};
}

Result<void> ProgramInstaller::install() {
    if (m_file < 0)
        return Unexpected(std::string("failed to install the update: the package is closed"));
    if (m_size == 0)
        return Unexpected(std::string("failed to install the update: the package is empty"));
    const int fd = int(m_file);
    // The data must be on disk before the rename, or a power loss could leave the program's name
    // on an incomplete file. The mode is set first so that the flush follows it.
    if (::fchmod(fd, 0755) != 0 || ::fsync(fd) != 0)
        return failure("flush " + m_temporary.string());
    ::close(int(std::exchange(m_file, -1)));
    // On failure the old program is untouched and m_temporary is still set, so the destructor
    // removes the package.
    if (::rename(m_temporary.c_str(), m_program.c_str()) != 0)
        return failure("replace " + m_program.string());
    m_temporary.clear();
    // Flushes the folder so that the rename itself outlasts a power loss. The program is already
    // replaced by now, so a failure here is not reported.
    if (const int dir = ::open(m_program.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

} // namespace korvex::updater
