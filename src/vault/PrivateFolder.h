#pragma once

#include "common/Result.h"
#include "vault/VaultError.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace korvex::vault {

// The app folder as an open handle, with the only file operations the vault needs. Every file is reached by name
// relative to the handle, never by re-walking a path, so a folder swapped for a symbolic link after the check
// cannot redirect a write (on Windows, which has no such handles, the folder stays open so that it cannot be renamed
// or swapped meanwhile). One implementation file per platform: PrivateFolder_posix.cpp and PrivateFolder_win.cpp.
class PrivateFolder {
public:
    /// Opens `folder`, creating it and any missing parents owner-only (0700; on Windows a protected descriptor that
    /// allows only the user). An existing folder owned by us is narrowed to that; one owned by another user is
    /// refused, since it could swap our files underneath us.
    static Result<PrivateFolder, VaultError> open(const std::filesystem::path& folder);

    PrivateFolder(PrivateFolder&& other) noexcept;
    PrivateFolder& operator=(PrivateFolder&& other) noexcept;
    ~PrivateFolder();

    /// The folder with every symbolic link resolved.
    const std::filesystem::path& path() const;

    /// The file name `candidate` names directly inside this folder. Refuses relative paths, any ".." component and
    /// parents that resolve elsewhere; a symbolic link in the final position is refused later, when it is opened.
    Result<std::string, VaultError> childName(const std::filesystem::path& candidate) const;

    /// nullopt when no such file exists. Symbolic links, non-regular files and files over `maxSize` are refused.
    Result<std::optional<std::vector<std::uint8_t>>, VaultError> readFile(const std::string& name,
                                                                          std::size_t maxSize) const;

    /// Replaces `name` all at once (owner-only temporary file, sync, rename, folder sync): after a crash at any
    /// point the file holds either its old or its new content.
    Result<void, VaultError> replaceFile(const std::string& name, std::span<const std::uint8_t> bytes) const;

    /// Creates `name` with `bytes` only when it does not exist yet, also against a racing creator; answers false
    /// and leaves the file alone when it already exists. A crash never leaves a partial file under `name`.
    Result<bool, VaultError> createFileOnce(const std::string& name, std::span<const std::uint8_t> bytes) const;

    /// Deletes temporary files that an interrupted replaceFile(name) left behind.
    void removeStaleTemporaries(const std::string& name) const;

private:
    struct Impl;
    explicit PrivateFolder(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> m_impl;
};

} // namespace korvex::vault
