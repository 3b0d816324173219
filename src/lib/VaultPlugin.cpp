/*
 * Serves pages' vault calls from a table of open vaults keyed by a numeric handle. Opening runs
 * load on a worker thread and comes back to the main thread to register the vault and answer with
 * the handle; the other operations pass that handle as `rid` and first go through opened, directly
 * or by way of record. A helper that comes back empty has already rejected the call, so its caller
 * just returns and each call is answered once.
 */
#include "VaultPlugin.h"

#include "framework/ArgReader.h"
#include "framework/Invoke.h"
#include "framework/Runtime.h"

#include <sodium.h>

namespace korvex {

using framework::ArgReader;
using framework::Call;
using framework::Json;

namespace {
// Vault errors name files, clients and reasons only; no password, key or value ever reaches a message.
template <typename R> bool rejectOnError(const Call& call, const R& result) {
    // True means the call has been rejected, so the caller must not answer it again.
    if (result)
        return false;
    call.resolver.reject(result.error().message);
    return true;
}
} // namespace

VaultPlugin::VaultPlugin(std::filesystem::path appFolder, std::filesystem::path saltFile)
    : m_appFolder(std::move(appFolder)), m_saltFile(std::move(saltFile)) {
    using framework::Runtime;
    setOperations({
        {"initialize", [this](Runtime& runtime, const Call& call) { initialize(runtime, call); }},
        {"load_client", [this](Runtime&, const Call& call) { useClient(call, false); }},
        {"create_client", [this](Runtime&, const Call& call) { useClient(call, true); }},
        {"get_store_record", [this](Runtime&, const Call& call) { getRecord(call); }},
        {"save_store_record", [this](Runtime&, const Call& call) { saveRecord(call); }},
        {"save",
         [this](Runtime&, const Call& call) {
             // The short-circuit keeps save off a null vault, whose call opened has already
             // rejected.
             if (vault::Vault* v = opened(call); v && !rejectOnError(call, v->save()))
                 call.resolver.resolve(nullptr);
         }},
    });
}

vault::Vault* VaultPlugin::opened(const Call& call) {
    // The pointer returned is borrowed from m_vaults and stays good only until documentEnded
    // erases the entry, so it must not be kept past the current call.
    ArgReader args(call);
    const auto rid = args.u32("rid");
    if (args.rejectIfFailed())
        return nullptr;
    // A handle is good only in the window that opened it: another window never reaches this one's vault.
    auto it = m_vaults.find(*rid);
    if (it == m_vaults.end() || it->second.windowLabel != call.windowLabel) {
        // An unknown handle and another window's handle get the same message, so a page cannot
        // tell which handles exist elsewhere.
        call.resolver.reject("vault is not open");
        return nullptr;
    }
    return it->second.vault.get();
}

void VaultPlugin::documentEnded(framework::Runtime&, const std::string& windowLabel) {
    std::erase_if(m_vaults, [&](const auto& entry) { return entry.second.windowLabel == windowLabel; });
}

void VaultPlugin::initialize(framework::Runtime& runtime, const Call& call) {
    ArgReader args(call);
    const auto path = args.string("snapshotPath");
    auto password = args.string("password");
    if (args.rejectIfFailed())
        return;
    // Shared because the worker's closure, the queued closure and finally the map hold the vault
    // in turn.
    auto v = std::make_shared<vault::Vault>(m_appFolder, m_saltFile);
    // The worker only loads; the handle is handed out on the main thread, where the map lives, and only while the
    // document that asked is still there.
    runtime.workers().start([this, v, call, path = *path, password = std::move(*password)]() mutable {
        auto loaded = v->load(path, password);
        // The closure's own copy of the password is wiped as soon as load returns, whether it
        // succeeded or not; the lambda is mutable for this.
        sodium_memzero(password.data(), password.size());
        QMetaObject::invokeMethod(
            &m_mainThread,
            [this, v, call, loaded = std::move(loaded)] {
                // A load error is reported first. If the document has gone, nothing is registered
                // or answered, and the vault goes with the last closure holding it. An unset
                // isCurrent counts as current.
                if (rejectOnError(call, loaded) || (call.isCurrent && !call.isCurrent()))
                    return;
                const auto rid = m_nextId++;
                m_vaults[rid] = {call.windowLabel, v};
                call.resolver.resolve(rid);
            },
            Qt::QueuedConnection);
    });
}

// Every operation but opening names an open vault first: an unknown handle is refused before anything else.
void VaultPlugin::useClient(const Call& call, bool create) {
    vault::Vault* v = opened(call);
    if (!v)
        return;
    ArgReader args(call);
    const auto client = args.string("client");
    if (args.rejectIfFailed())
        return;
    if (!rejectOnError(call, create ? v->createClient(*client) : v->loadClient(*client)))
        call.resolver.resolve(nullptr);
}

std::optional<VaultPlugin::Record> VaultPlugin::record(const Call& call) {
    vault::Vault* v = opened(call);
    if (!v)
        return std::nullopt;
    ArgReader args(call);
    auto client = args.string("client");
    auto key = args.string("key");
    if (args.rejectIfFailed())
        return std::nullopt;
    // Built only when vault, client and key are all present, so callers need no further checks.
    return Record{v, std::move(*client), std::move(*key)};
}

void VaultPlugin::getRecord(const Call& call) {
    const auto at = record(call);
    if (!at)
        return;
    auto record = at->vault->get(at->client, at->key);
    if (rejectOnError(call, record))
        return;
    // The outer result carries failure, the inner one absence: a missing record answers null, an
    // empty one [].
    if (!*record) {
        call.resolver.resolve(nullptr);
        return;
    }
    const auto view = (*record)->read();
    Json bytes = Json::array();
    for (auto b : view.bytes())
        bytes.push_back(b);
    call.resolver.resolve(bytes);
}

// The value arrives as an array of bytes.
void VaultPlugin::saveRecord(const Call& call) {
    const auto at = record(call);
    if (!at)
        return;
    const Json* value = call.args.contains("value") ? &call.args.at("value") : nullptr;
    std::vector<std::uint8_t> bytes;
    bool valid = value && value->is_array();
    if (valid)
        for (const auto& b : *value) {
            // The integer test comes first, so 1.0 or "1" is refused before any conversion. The
            // range is checked in 64 bits ahead of narrowing, where 256 would turn into 0 and -1
            // into 255.
            if (!b.is_number_integer() || b.get<std::int64_t>() < 0 || b.get<std::int64_t>() > 255) {
                valid = false;
                break;
            }
            bytes.push_back(std::uint8_t(b.get<int>()));
        }
    if (!valid) {
        call.resolver.reject("invalid args `value` for command `save_store_record`: expected an array of bytes");
        return;
    }
    // The outcome is kept in a flag so that the bytes are wiped on success and failure alike
    // before returning.
    const bool failed = rejectOnError(call, at->vault->insert(at->client, at->key, bytes));
    sodium_memzero(bytes.data(), bytes.size());
    if (!failed)
        call.resolver.resolve(nullptr);
}

} // namespace korvex
