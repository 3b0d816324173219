/*
 * Keeps an encrypted set of clients and their records in memory between a load and a save. load()
 * runs in a fixed order: names are checked, the file is read, its header supplies the key
 * derivation limits, the salt and password give the key, and the contents are decrypted and
 * decoded. The result sits in one Opened object, whose presence is what "loaded" means to the
 * other methods. Record calls work on that object alone, and save() runs encoding, sealing and
 * file replacement over it. Errors from the helpers are passed on as they come.
 */
#include "vault/Vault.h"

#include "vault/PrivateFolder.h"
#include "vault/SnapshotCodec.h"
#include "vault/SnapshotEnvelope.h"

#include <utility>

namespace korvex::vault {

namespace {

Unexpected<VaultError> fail(VaultError::Code code, std::string message) {
    return Unexpected(VaultError{code, std::move(message)});
}

Unexpected<VaultError> notLoaded() {
    return fail(VaultError::Code::NotLoaded, "the vault is not loaded");
}

} // namespace

// Holds what one successful load() produced. It is built whole and installed in one assignment, so
// there is no half-loaded state to handle elsewhere.
struct Vault::Opened {
    PrivateFolder folder;
    std::string snapshotName;
    SecureBuffer key;
    KdfLimits keyLimits; ///< the limits `key` was derived with, written back on save
    Clients clients;

    // Returns a pointer into `clients`, not a copy, so writes through it change the vault. Callers
    // use it within one call and do not keep it.
    Result<Store*, VaultError> store(std::string_view client) {
        const auto it = clients.find(client);
        if (it == clients.end()) {
            return fail(VaultError::Code::ClientNotFound, "no client named \"" + std::string(client) + "\"");
        }
        return &it->second;
    }
};

Vault::Vault(std::filesystem::path appFolder, std::filesystem::path saltFile, KdfLimits limits)
    : m_appFolder(std::move(appFolder)), m_saltFile(std::move(saltFile)), m_newVaultLimits(limits) {}

// These are defaulted here, not in the header, because unique_ptr needs the complete Opened type
// to destroy it.
Vault::~Vault() = default;
Vault::Vault(Vault&&) noexcept = default;
Vault& Vault::operator=(Vault&&) noexcept = default;

// Every step works on locals until the last assignment, so an early return leaves m_opened alone.
// A successful call on a loaded vault replaces its contents, including records not yet saved.
Result<void, VaultError> Vault::load(const std::filesystem::path& snapshotPath, std::string_view password) {
    if (password.empty()) {
        // An empty password means the caller failed to compute one; a vault keyed by nothing protects nothing.
        return fail(VaultError::Code::InvalidArgument, "the vault password is empty");
    }
    auto folder = PrivateFolder::open(m_appFolder);
    if (!folder) {
        return Unexpected(std::move(folder).error());
    }
    auto snapshotName = folder->childName(snapshotPath);
    if (!snapshotName) {
        return Unexpected(std::move(snapshotName).error());
    }
    auto saltName = folder->childName(m_saltFile);
    if (!saltName) {
        return Unexpected(std::move(saltName).error());
    }
    // Both names refer to the same folder, so with equal names save() would replace the salt with
    // the snapshot and the key could not be derived again.
    if (*saltName == *snapshotName) {
        return fail(VaultError::Code::InvalidArgument, "the snapshot and the salt must be different files");
    }

    auto file = folder->readFile(*snapshotName, kMaxSnapshotBytes);
    if (!file) {
        return Unexpected(std::move(file).error());
    }
    // An existing file must be opened with the limits in its header, even if the constructor was
    // given others. The constructor's limits apply only when there is no file.
    KdfLimits limits = m_newVaultLimits;
    if (file->has_value()) {
        auto header = SnapshotEnvelope::readHeader(**file);
        if (!header) {
            return Unexpected(std::move(header).error());
        }
        limits = header->limits;
    }

    // This comes after the header check, so a file with an unreadable header fails before a salt
    // is created or the costly derivation runs.
    auto salt = KeyDerivation::loadOrCreateSalt(*folder, *saltName);
    if (!salt) {
        return Unexpected(std::move(salt).error());
    }
    auto key = KeyDerivation::deriveKey(password, *salt, limits);
    if (!key) {
        return Unexpected(std::move(key).error());
    }

    Clients clients;
    if (file->has_value()) {
        auto plaintext = SnapshotEnvelope::open(**file, *key);
        if (!plaintext) {
            return Unexpected(std::move(plaintext).error());
        }
        auto decoded = SnapshotCodec::decode(*plaintext);
        if (!decoded) {
            return Unexpected(std::move(decoded).error());
        }
        clients = std::move(*decoded);
    }

    folder->removeStaleTemporaries(*snapshotName);
    m_opened = std::make_unique<Opened>(
        Opened{std::move(*folder), std::move(*snapshotName), std::move(*key), limits, std::move(clients)});
    return {};
}

bool Vault::isLoaded() const noexcept {
    return m_opened != nullptr;
}

// This only checks that the client exists. No current client is remembered; the record methods
// take the name on each call.
Result<void, VaultError> Vault::loadClient(std::string_view name) {
    if (!m_opened) {
        return notLoaded();
    }
    auto store = m_opened->store(name);
    if (!store) {
        return Unexpected(std::move(store).error());
    }
    return {};
}

Result<void, VaultError> Vault::createClient(std::string_view name) {
    if (!m_opened) {
        return notLoaded();
    }
    if (name.empty()) {
        return fail(VaultError::Code::InvalidArgument, "a client needs a name");
    }
    // try_emplace leaves an existing entry untouched and reports false, so one lookup both tests
    // for the name and adds an empty store.
    if (!m_opened->clients.try_emplace(std::string(name)).second) {
        return fail(VaultError::Code::ClientExists, "a client named \"" + std::string(name) + "\" already exists");
    }
    return {};
}

Result<std::optional<SecureBuffer>, VaultError> Vault::get(std::string_view client, std::string_view key) const {
    if (!m_opened) {
        return notLoaded();
    }
    auto store = m_opened->store(client);
    if (!store) {
        return Unexpected(std::move(store).error());
    }
    // A missing record is a success holding nullopt, while an unknown client is an error; callers
    // must test both layers.
    const auto it = (*store)->find(key);
    if (it == (*store)->end()) {
        return std::optional<SecureBuffer>();
    }
    auto view = it->second.read();
    auto copy = SecureBuffer::copyOf(view.bytes());
    if (!copy) {
        return fail(VaultError::Code::OutOfMemory, "cannot allocate guarded memory");
    }
    return std::optional<SecureBuffer>(std::move(*copy));
}

Result<void, VaultError> Vault::insert(std::string_view client, std::string_view key,
                                       std::span<const std::uint8_t> value) {
    if (!m_opened) {
        return notLoaded();
    }
    // This bounds a single value. Many smaller values can still add up to too much, which save()
    // checks.
    if (value.size() > kMaxSnapshotBytes) {
        return fail(VaultError::Code::InvalidArgument, "the value is too large for the vault");
    }
    auto store = m_opened->store(client);
    if (!store) {
        return Unexpected(std::move(store).error());
    }
    // The copy is made before the store is touched, so a failed allocation leaves any earlier
    // record under this key in place.
    auto copy = SecureBuffer::copyOf(value);
    if (!copy) {
        return fail(VaultError::Code::OutOfMemory, "cannot allocate guarded memory");
    }
    (**store).insert_or_assign(std::string(key), std::move(*copy));
    return {};
}

Result<void, VaultError> Vault::remove(std::string_view client, std::string_view key) {
    if (!m_opened) {
        return notLoaded();
    }
    auto store = m_opened->store(client);
    if (!store) {
        return Unexpected(std::move(store).error());
    }
    if (const auto it = (*store)->find(key); it != (*store)->end()) {
        (*store)->erase(it);
    }
    return {};
}

Result<void, VaultError> Vault::save() {
    if (!m_opened) {
        return notLoaded();
    }
    auto plaintext = SnapshotCodec::encode(m_opened->clients);
    if (!plaintext) {
        return Unexpected(std::move(plaintext).error());
    }
    // The check counts the header and tag as well and comes before anything is written. A sum of
    // exactly 67108864 bytes passes; one more is refused and the old file stays.
    if (plaintext->size() + SnapshotEnvelope::kHeaderBytes + SnapshotEnvelope::kTagBytes > kMaxSnapshotBytes) {
        return fail(VaultError::Code::InvalidArgument, "the vault is too large to save");
    }
    // The limits must be the ones this key was derived with: the next load() reads them from the
    // header, and others would give a different key.
    auto file = SnapshotEnvelope::seal(*plaintext, m_opened->key, m_opened->keyLimits);
    if (!file) {
        return Unexpected(std::move(file).error());
    }
    return m_opened->folder.replaceFile(m_opened->snapshotName, *file);
}

} // namespace korvex::vault
