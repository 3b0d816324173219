#pragma once

#include "framework/Plugin.h"
#include "vault/Vault.h"

#include <QObject>
#include <filesystem>
#include <map>
#include <memory>

namespace korvex {

/// The encrypted vault as pages see it: open a snapshot with a password, load or create a client, read and
/// write records of its store, save. Only these operations exist; records are never listed or removed. Opening
/// derives the key (Argon2, tenths of a second and tens of megabytes) on a worker thread, so windows keep painting.
class VaultPlugin : public framework::Plugin {
public:
    VaultPlugin(std::filesystem::path appFolder, std::filesystem::path saltFile);

    std::string name() const override { return "vault"; }
    /// An open vault belongs to the document that opened it and is closed with it.
    void documentEnded(framework::Runtime& runtime, const std::string& windowLabel) override;

private:
    struct Opened {
        std::string windowLabel;
        std::shared_ptr<vault::Vault> vault;
    };

    /// Where a record operation points: an open vault, a client and a key.
    struct Record {
        vault::Vault* vault;
        std::string client;
        std::string key;
    };

    vault::Vault* opened(const framework::Call& call);
    std::optional<Record> record(const framework::Call& call);
    void initialize(framework::Runtime& runtime, const framework::Call& call);
    void useClient(const framework::Call& call, bool create);
    void getRecord(const framework::Call& call);
    void saveRecord(const framework::Call& call);

    std::filesystem::path m_appFolder;
    std::filesystem::path m_saltFile;
    std::map<std::uint32_t, Opened> m_vaults;
    std::uint32_t m_nextId = 1;
    QObject m_mainThread; ///< where an opening finishes; a finish still queued when the plugin goes is dropped
};

} // namespace korvex
