#include "ProgramInstaller.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sodium.h>
#include <string>
#include <unistd.h>

namespace korvex::updater {

namespace {
Result<void> fail(const std::string& what) {
    return Unexpected("failed to install the update: " + what + ": " + std::strerror(errno));
}
} // namespace

Result<void> installProgram(const std::filesystem::path& program, std::span<const std::uint8_t> package) {
    if (package.empty())
        return Unexpected(std::string("failed to install the update: the package is empty"));
    const auto folder = program.parent_path();
    unsigned char random[4];
    randombytes_buf(random, sizeof random);
    char suffix[2 * sizeof random + 1];
    sodium_bin2hex(suffix, sizeof suffix, random, sizeof random);
    const auto temp = folder / ("." + program.filename().string() + ".update-" + suffix);

    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0755);
    if (fd < 0)
        return fail("create " + temp.string());
    std::size_t written = 0;
    while (written < package.size()) {
        const ssize_t n = ::write(fd, package.data() + written, package.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            auto err = fail("write " + temp.string());
            ::close(fd);
            ::unlink(temp.c_str());
            return err;
        }
        written += std::size_t(n);
    }
    if (::fchmod(fd, 0755) != 0 || ::fsync(fd) != 0) {
        auto err = fail("flush " + temp.string());
        ::close(fd);
        ::unlink(temp.c_str());
        return err;
    }
    ::close(fd);
    if (::rename(temp.c_str(), program.c_str()) != 0) {
        auto err = fail("replace " + program.string());
        ::unlink(temp.c_str());
        return err;
    }
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

} // namespace korvex::updater
