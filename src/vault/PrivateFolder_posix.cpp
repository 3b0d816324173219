/*
 * Keeps the app folder open as a directory descriptor and reads, replaces, creates and deletes
 * files relative to it. Opening creates the folder where needed, then checks the owner and narrows
 * the mode on the descriptor itself. Both ways of writing first fill and sync a temporary file in
 * the same folder, then give it its final name by rename or link, and finally sync the folder.
 * Failures come back as VaultError values, with the text of errno where a system call set it.
 */
#include "vault/PrivateFolder.h"

#include <sodium.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

namespace korvex::vault {

namespace {

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;
constexpr std::string_view kTemporarySuffix = ".tmp";

// Call this straight after the failing system call: it reads errno, which any later call may
// overwrite. For the same reason errno is copied before the message is built.
Unexpected<VaultError> ioError(std::string what) {
    const int saved = errno;
    return Unexpected(VaultError{VaultError::Code::Io, std::move(what) + ": " + std::strerror(saved)});
}

Unexpected<VaultError> unsafe(std::string what) {
    return Unexpected(VaultError{VaultError::Code::UnsafePath, std::move(what)});
}

// Sole owner of one descriptor, with -1 meaning none. Moving hands the descriptor over and leaves
// -1 behind, so it is not closed twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) noexcept : m_fd(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) {
            reset();
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { reset(); }

    int get() const noexcept { return m_fd; }
    bool valid() const noexcept { return m_fd >= 0; }

    // close() can report a deferred write error (NFS), so the write path checks it instead of ignoring it.
    int close() noexcept {
        // The member is cleared before the result is known, so the destructor does not try again
        // after a failed close; by then the number may already belong to another file.
        const int result = ::close(std::exchange(m_fd, -1));
        return result;
    }
    void reset() noexcept {
        if (m_fd >= 0) {
            ::close(std::exchange(m_fd, -1));
        }
    }

private:
    int m_fd;
};

// write() may accept fewer bytes than asked, so the loop goes on from `done`, and it retries when
// a signal interrupts the call. On false, errno still describes the failure and part of the data
// may have been written.
bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// O_NOFOLLOW concerns the last component only. The caller passes a resolved path, so a symbolic
// link found there was put in place after resolving, and the open fails.
int openDirectory(const std::filesystem::path& folder) {
    return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Creates the path level by level: for /home/a/app it tries /home, then /home/a, then /home/a/app.
// Levels that exist are accepted with their mode unchanged. EEXIST is also reported for a plain
// file; the next mkdir, or openDirectory for the last level, then fails.
Result<void, VaultError> createMissingFolders(const std::filesystem::path& folder) {
    std::filesystem::path walked;
    for (const auto& part : folder) {
        walked /= part;
        if (::mkdir(walked.c_str(), kFolderMode) != 0 && errno != EEXIST) {
            return ioError("cannot create folder " + walked.string());
        }
    }
    return {};
}

// For "salt" this gives ".salt.", 16 hex digits from 8 random bytes, and ".tmp".
// removeStaleTemporaries recognises leftovers by this shape, so change both together. libsodium
// must be initialised first, which writeTemporary sees to.
std::string temporaryName(const std::string& name) {
    unsigned char random[8];
    randombytes_buf(random, sizeof random);
    char hex[sizeof random * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, random, sizeof random);
    return "." + name + "." + hex + std::string(kTemporarySuffix);
}

} // namespace

// File operations go through `dir`; `path` serves for comparing parents in childName and for
// messages.
struct PrivateFolder::Impl {
    std::filesystem::path path;
    FileDescriptor dir;

    // Writes `bytes` to a fresh owner-only temporary file and syncs it; answers the temporary name.
    Result<std::string, VaultError> writeTemporary(const std::string& name, std::span<const std::uint8_t> bytes) const {
        if (sodium_init() < 0) {
            return Unexpected(VaultError{VaultError::Code::Io, "libsodium could not start"});
        }
        // From here on the caller owns the temporary file on success and must rename or unlink it.
        // O_EXCL makes the open fail if the name is already taken, rather than reuse that file.
        const std::string tmp = temporaryName(name);
        FileDescriptor file(
            ::openat(dir.get(), tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode));
        if (!file.valid()) {
            return ioError("cannot create a temporary file for " + name);
        }
        // The creation mode is filtered by the umask; set it explicitly so the file is exactly owner read/write.
        const bool ok = ::fchmod(file.get(), kFileMode) == 0 && writeAll(file.get(), bytes) &&
                        ::fsync(file.get()) == 0 && file.close() == 0;
        if (!ok) {
            // The chain of && stops at the first failure, so errno belongs to that step. The error
            // is captured before unlinkat can change it.
            auto failure = ioError("cannot write " + name);
            ::unlinkat(dir.get(), tmp.c_str(), 0);
            return failure;
        }
        return tmp;
    }

    // Without syncing the folder, a rename or link can be lost on power failure even though the data was synced.
    Result<void, VaultError> syncFolder() const {
        if (::fsync(dir.get()) != 0) {
            return ioError("cannot sync folder " + path.string());
        }
        return {};
    }
};

// The move operations and destructor are defined here because deleting the Impl needs its full
// definition. A moved-from folder has no Impl, so its other methods must not be called.
PrivateFolder::PrivateFolder(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
PrivateFolder::PrivateFolder(PrivateFolder&& other) noexcept = default;
PrivateFolder& PrivateFolder::operator=(PrivateFolder&& other) noexcept = default;
PrivateFolder::~PrivateFolder() = default;

Result<PrivateFolder, VaultError> PrivateFolder::open(const std::filesystem::path& folder) {
    if (folder.empty() || !folder.is_absolute()) {
        return unsafe("the app folder must be an absolute path");
    }
    if (auto created = createMissingFolders(folder); !created) {
        return Unexpected(std::move(created).error());
    }
    std::error_code ec;
    auto canonical = std::filesystem::canonical(folder, ec);
    if (ec) {
        return Unexpected(VaultError{VaultError::Code::Io, "cannot resolve folder " + folder.string()});
    }
    FileDescriptor dir(openDirectory(canonical));
    if (!dir.valid()) {
        return ioError("cannot open folder " + canonical.string());
    }
    struct stat info {};
    if (::fstat(dir.get(), &info) != 0) {
        return ioError("cannot inspect folder " + canonical.string());
    }
    // The owner is checked before the mode is changed: a process running as root could otherwise
    // alter another user's folder. Both steps use the descriptor, so they concern the very folder
    // that stays open.
    if (info.st_uid != ::geteuid()) {
        return unsafe("the app folder " + canonical.string() + " belongs to another user");
    }
    // The mask includes the setuid, setgid and sticky bits, so 02700 is reset to 0700 just as 0755
    // is.
    if ((info.st_mode & 07777) != kFolderMode && ::fchmod(dir.get(), kFolderMode) != 0) {
        return ioError("cannot make folder " + canonical.string() + " private");
    }
    auto impl = std::make_unique<Impl>();
    impl->path = std::move(canonical);
    impl->dir = std::move(dir);
    return PrivateFolder(std::move(impl));
}

const std::filesystem::path& PrivateFolder::path() const {
    return m_impl->path;
}

Result<std::string, VaultError> PrivateFolder::childName(const std::filesystem::path& candidate) const {
    if (!candidate.is_absolute()) {
        return unsafe("a vault path must be absolute");
    }
    // Refused even when the result would land back inside the folder: such a path is never produced honestly.
    for (const auto& part : candidate) {
        if (part == "..") {
            return unsafe("a vault path must not contain \"..\"");
        }
    }
    const auto name = candidate.filename();
    if (name.empty() || name == ".") {
        return unsafe("a vault path must name a file");
    }
    // Only the parent is resolved, so the file itself need not exist yet. The parent must equal
    // the folder exactly: a file in a subfolder is refused, while a parent reached through a
    // symbolic link to this folder is accepted.
    std::error_code ec;
    const auto parent = std::filesystem::canonical(candidate.parent_path(), ec);
    if (ec || parent != m_impl->path) {
        return unsafe("the vault path " + candidate.string() + " is outside the app folder");
    }
    return name.string();
}

Result<std::optional<std::vector<std::uint8_t>>, VaultError> PrivateFolder::readFile(const std::string& name,
                                                                                     std::size_t maxSize) const {
    // O_NONBLOCK keeps a FIFO planted under our name from hanging the open; regular files ignore it.
    FileDescriptor file(::openat(m_impl->dir.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.valid()) {
        if (errno == ENOENT) {
            return std::optional<std::vector<std::uint8_t>>();
        }
        if (errno == ELOOP) {
            return unsafe(name + " is a symbolic link");
        }
        return ioError("cannot open " + name);
    }
    // Type and size are taken from the opened descriptor, not by name, so they describe the file
    // that is then read.
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        return ioError("cannot inspect " + name);
    }
    if (!S_ISREG(info.st_mode)) {
        return unsafe(name + " is not a regular file");
    }
    // A file of exactly `maxSize` bytes passes. The BadFormat code matters to loadOrCreateSalt,
    // which turns it into SaltInvalid.
    if (static_cast<std::uint64_t>(info.st_size) > maxSize) {
        return Unexpected(VaultError{VaultError::Code::BadFormat, name + " is too large"});
    }
    // Reads at most the size seen by fstat, so a file that grows meanwhile cannot exceed the
    // limit.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(file.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return ioError("cannot read " + name);
        }
        if (n == 0) {
            break; // shrank while reading; the format checks catch a short file
        }
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return std::optional<std::vector<std::uint8_t>>(std::move(bytes));
}

Result<void, VaultError> PrivateFolder::replaceFile(const std::string& name,
                                                    std::span<const std::uint8_t> bytes) const {
    auto tmp = m_impl->writeTemporary(name, bytes);
    if (!tmp) {
        return Unexpected(std::move(tmp).error());
    }
    // Both names lie in the same folder, so the rename swaps the file in one step and readers see
    // either the old content or the new.
    if (::renameat(m_impl->dir.get(), tmp->c_str(), m_impl->dir.get(), name.c_str()) != 0) {
        auto failure = ioError("cannot replace " + name);
        ::unlinkat(m_impl->dir.get(), tmp->c_str(), 0);
        return failure;
    }
    // An error here comes after the rename: the new content is already in place, but may not
    // survive a power failure.
    return m_impl->syncFolder();
}

Result<bool, VaultError> PrivateFolder::createFileOnce(const std::string& name,
                                                       std::span<const std::uint8_t> bytes) const {
    auto tmp = m_impl->writeTemporary(name, bytes);
    if (!tmp) {
        return Unexpected(std::move(tmp).error());
    }
    // link() fails with EEXIST instead of replacing, which is what makes "create once" atomic.
    const int linked = ::linkat(m_impl->dir.get(), tmp->c_str(), m_impl->dir.get(), name.c_str(), 0);
    // unlinkat may overwrite errno, so the result of linkat is kept and put back before ioError
    // reads it. The temporary name goes in both cases; after a successful link the data lives on
    // under `name`.
    const int linkErrno = errno;
    ::unlinkat(m_impl->dir.get(), tmp->c_str(), 0);
    if (linked != 0) {
        if (linkErrno == EEXIST) {
            // Losing the race is an answer, not an error: loadOrCreateSalt then reads the file the
            // other creator made.
            return false;
        }
        errno = linkErrno;
        return ioError("cannot create " + name);
    }
    if (auto synced = m_impl->syncFolder(); !synced) {
        return Unexpected(std::move(synced).error());
    }
    return true;
}

// Best effort: failures are ignored, since leftovers do not affect the real file. Matching goes by
// name alone, so do not run this while a write to the same `name` is in progress, or its temporary
// file may disappear.
void PrivateFolder::removeStaleTemporaries(const std::string& name) const {
    // Opening "." gives a listing its own read position and a descriptor that closedir may close,
    // leaving `dir` open and untouched.
    const int dupFd = ::openat(m_impl->dir.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dupFd < 0) {
        return;
    }
    DIR* listing = ::fdopendir(dupFd);
    if (listing == nullptr) {
        ::close(dupFd);
        return;
    }
    const std::string prefix = "." + name + ".";
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view entryName(entry->d_name);
        // The length test keeps prefix and suffix from sharing a dot: ".salt.tmp" has 9
        // characters, starts with ".salt." and ends with ".tmp", but needs more than 6 + 4 to
        // match.
        if (entryName.size() > prefix.size() + kTemporarySuffix.size() && entryName.starts_with(prefix) &&
            entryName.ends_with(kTemporarySuffix)) {
            ::unlinkat(m_impl->dir.get(), entry->d_name, 0);
        }
    }
    ::closedir(listing);
}

} // namespace korvex::vault
