#include "UpdaterPlugin.h"

#include "framework/ArgReader.h"
#include "framework/Runtime.h"
#include "updater/MinisignPublicKey.h"
#include "updater/MinisignSignature.h"
#include "updater/MinisignVerifier.h"
#include "updater/PartialDownloads.h"
#include "updater/PlatformTarget.h"
#include "updater/ProgramInstaller.h"
#include "updater/ReleaseManifest.h"
#include "updater/ReleaseSignature.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <memory>

namespace korvex {

using framework::ArgReader;
using framework::Call;
using framework::Json;

namespace {
constexpr int kTransferTimeoutMs = 30000; ///< silence on the line; the overall deadlines come from the settings
// What the network thread may read ahead of us. Without a bound it reads as fast as the line delivers and queues it
// all for the main thread, which writes and hashes more slowly: hundreds of megabytes before a size limit is seen.
constexpr qint64 kReadAheadBytes = 1024 * 1024;

QNetworkRequest freshRequest(const QUrl& url) {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(kTransferTimeoutMs);
    return request;
}

// The prompt sorts failures by their words: these texts keep "error sending request" for the network.
std::string requestError(const QUrl& url, const QString& why) {
    return "error sending request for url (" + url.toString().toStdString() + "): " + why.toStdString();
}

std::string timeoutError(const QUrl& url, std::chrono::seconds limit) {
    return requestError(url, QStringLiteral("timeout: no complete answer within %1 s").arg(limit.count()));
}

/// What one transfer has come to besides the network's own outcome.
struct Transfer {
    bool expired = false;  ///< the overall deadline ended it
    bool tooLarge = false; ///< the answer announced, or sent, more than the limit
};

/// Ends the reply when the deadline passes, however steadily it trickles in.
void abortAt(QNetworkReply* reply, const QDeadlineTimer& deadline, const std::shared_ptr<Transfer>& transfer) {
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [reply, transfer] {
        transfer->expired = true;
        reply->abort();
    });
    timer->start(std::chrono::milliseconds(std::max<qint64>(0, deadline.remainingTime())));
}

/// A Content-Length above the limit ends the transfer before its body is read.
void refuseAnnouncedAbove(QNetworkReply* reply, std::uint64_t limit, const std::shared_ptr<Transfer>& transfer) {
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toULongLong() > limit) {
        transfer->tooLarge = true;
        reply->abort();
    }
}
} // namespace

std::optional<int> UpdaterPlugin::initialize(framework::Runtime& runtime) {
    m_config = runtime.context().updater;
    m_currentVersion = runtime.context().version;
    m_program = QCoreApplication::applicationFilePath(); // taken now: after an update this names the new file
    // The single-instance plugin has already sent a second start away, so no download of ours is running; what
    // the last update could not remove while the old program ran (on Windows, that program) goes too.
    const std::filesystem::path program(m_program.toStdU16String());
    updater::removePartialDownloads(program);
    updater::ProgramInstaller::removeLeftovers(program);
    m_network = new QNetworkAccessManager(this);
    return std::nullopt;
}

bool UpdaterPlugin::transportAllowed(const QUrl& url) const {
    return url.scheme() == QLatin1String("https") ||
           (url.scheme() == QLatin1String("http") && m_config.insecureTransport);
}

UpdaterPlugin::UpdaterPlugin() {
    setOperations({
        {"check",
         [this](framework::Runtime&, const Call& call) {
             if (m_config.endpoints.empty())
                 call.resolver.reject("the updater has no endpoints configured");
             else
                 checkEndpoint(call, 0, {}, QDeadlineTimer(m_config.checkTimeout));
         }},
        {"download_and_install", [this](framework::Runtime&, const Call& call) { download(call); }},
    });
}

// Endpoints are tried in order; the first that answers with a usable release document decides. The deadline covers
// the whole check. When none does, the first one's failure is reported: the later ones are fallbacks (the local
// development feed) whose "connection refused" would hide what went wrong with the real one.
void UpdaterPlugin::checkEndpoint(const Call& call, std::size_t index, std::string firstError,
                                  QDeadlineTimer deadline) {
    if (index >= m_config.endpoints.size()) {
        call.resolver.reject(firstError);
        return;
    }
    const auto tryNext = [this, call, index, firstError, deadline](std::string error) {
        checkEndpoint(call, index + 1, firstError.empty() ? std::move(error) : firstError, deadline);
    };
    const QUrl url(QString::fromStdString(m_config.endpoints[index]));
    if (!transportAllowed(url)) {
        tryNext("insecure transport protocol is not allowed for " + url.toString().toStdString());
        return;
    }
    QNetworkReply* reply = m_network->get(freshRequest(url));
    reply->setReadBufferSize(kReadAheadBytes);
    auto transfer = std::make_shared<Transfer>();
    auto body = std::make_shared<QByteArray>();
    abortAt(reply, deadline, transfer);
    connect(reply, &QNetworkReply::metaDataChanged, this,
            [this, reply, transfer] { refuseAnnouncedAbove(reply, m_config.maxFeedBytes, transfer); });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply, transfer, body] {
        body->append(reply->readAll());
        if (std::uint64_t(body->size()) > m_config.maxFeedBytes) {
            transfer->tooLarge = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, call, url, firstError, tryNext, transfer, body] {
        reply->deleteLater();
        if (transfer->expired) { // no time is left for another endpoint
            call.resolver.reject(firstError.empty() ? timeoutError(url, m_config.checkTimeout) : firstError);
            return;
        }
        if (transfer->tooLarge) {
            tryNext("update endpoint " + url.toString().toStdString() + " sent a release document larger than " +
                    std::to_string(m_config.maxFeedBytes) + " bytes");
            return;
        }
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError && status == 0) {
            tryNext(requestError(url, reply->errorString()));
            return;
        }
        if (status == 204) { // the feed's way of saying "nothing newer"
            call.resolver.resolve(nullptr);
            return;
        }
        if (status < 200 || status > 299) {
            tryNext("update endpoint " + url.toString().toStdString() + " answered with status " +
                    std::to_string(status));
            return;
        }
        body->append(reply->readAll());
        auto manifest = updater::ReleaseManifest::parse(std::string_view(body->constData(), std::size_t(body->size())));
        if (!manifest) {
            tryNext("could not read the release document: " + manifest.error());
            return;
        }
        auto current = updater::Version::parse(m_currentVersion);
        if (current && !manifest->version().isNewerThan(*current)) {
            call.resolver.resolve(nullptr);
            return;
        }
        const auto target = updater::currentPlatformTarget();
        auto asset = manifest->assetFor(target.value_or(""));
        if (!asset) {
            call.resolver.reject(asset.error());
            return;
        }
        const auto rid = m_nextId++;
        m_pending[rid] = {manifest->version(), asset->url, asset->signature};
        call.resolver.resolve({{"rid", rid},
                               {"version", manifest->version().toString()},
                               {"currentVersion", m_currentVersion},
                               {"body", manifest->notes()},
                               {"date", manifest->pubDate()}});
    });
}

/// One package on its way in: written to the installer's file and hashed as it arrives, never held whole.
struct UpdaterPlugin::Download {
    updater::ProgramInstaller installer;
    updater::MinisignVerifier verifier;
    framework::Channel events;
    Transfer transfer;
    std::string writeError;
    bool started = false;
};

std::optional<std::string> UpdaterPlugin::downloadFailure(const Download& download, const QNetworkReply& reply,
                                                          const QUrl& url) const {
    if (download.transfer.expired)
        return timeoutError(url, m_config.downloadTimeout);
    if (download.transfer.tooLarge)
        return "the update package is larger than the " + std::to_string(m_config.maxPackageBytes) +
               " bytes the updater accepts";
    if (!download.writeError.empty())
        return download.writeError;
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply.error() != QNetworkReply::NoError)
        return requestError(url, reply.errorString());
    if (status < 200 || status > 299)
        return requestError(url, QStringLiteral("status %1").arg(status));
    return std::nullopt;
}

void UpdaterPlugin::download(const Call& call) {
    ArgReader args(call);
    const auto rid = args.u32("rid");
    const auto channel = args.channel("onEvent");
    if (args.rejectIfFailed())
        return;
    const auto it = m_pending.find(*rid);
    if (it == m_pending.end()) {
        call.resolver.reject("no pending update with that id");
        return;
    }
    const Pending pending = it->second;

    // The key and signature are checked before a single byte is fetched: a bad key never downloads.
    auto key = updater::MinisignPublicKey::fromSetting(m_config.pubkey);
    if (!key) {
        call.resolver.reject(key.error());
        return;
    }
    auto signature = updater::MinisignSignature::fromFeed(pending.signature);
    if (!signature) {
        call.resolver.reject(signature.error());
        return;
    }
    const QUrl url(QString::fromStdString(pending.url));
    // Signed by our key is not enough: the signature must be this release's, or an old package could be offered
    // under a new version number.
    if (auto release = updater::checkReleaseSignature(*key, *signature, pending.version, url.fileName().toStdString());
        !release) {
        call.resolver.reject(release.error());
        return;
    }
    if (!transportAllowed(url)) {
        call.resolver.reject("insecure transport protocol is not allowed for " + pending.url);
        return;
    }
    auto installer = updater::ProgramInstaller::begin(std::filesystem::path(m_program.toStdU16String()));
    if (!installer) {
        call.resolver.reject(installer.error());
        return;
    }

    auto download =
        std::make_shared<Download>(Download{std::move(*installer),
                                            updater::MinisignVerifier(std::move(*key), std::move(*signature)),
                                            *channel,
                                            Transfer{},
                                            {},
                                            false});
    QNetworkReply* reply = m_network->get(freshRequest(url));
    reply->setReadBufferSize(kReadAheadBytes);
    auto transfer = std::shared_ptr<Transfer>(download, &download->transfer);
    abortAt(reply, QDeadlineTimer(m_config.downloadTimeout), transfer);

    const auto announce = [reply, download] {
        if (std::exchange(download->started, true))
            return;
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        download->events.send(
            {{"event", "Started"},
             {"data", {{"contentLength", length.isValid() ? Json(length.toLongLong()) : Json(nullptr)}}}});
    };
    const auto take = [this, reply, download] {
        const QByteArray chunk = reply->readAll();
        if (chunk.isEmpty() || download->transfer.tooLarge || !download->writeError.empty())
            return;
        if (download->installer.size() + std::uint64_t(chunk.size()) > m_config.maxPackageBytes) {
            download->transfer.tooLarge = true;
            reply->abort();
            return;
        }
        const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(chunk.constData()),
                                                  std::size_t(chunk.size()));
        if (auto written = download->installer.append(bytes); !written) {
            download->writeError = written.error();
            reply->abort();
            return;
        }
        download->verifier.update(bytes);
        download->events.send({{"event", "Progress"}, {"data", {{"chunkLength", chunk.size()}}}});
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply, transfer, announce] {
        refuseAnnouncedAbove(reply, m_config.maxPackageBytes, transfer);
        if (!transfer->tooLarge)
            announce();
    });
    connect(reply, &QNetworkReply::readyRead, this, [announce, take] {
        announce();
        take();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, download, announce, take, call, url] {
        reply->deleteLater();
        if (reply->error() == QNetworkReply::NoError) {
            announce();
            take();
        }
        if (auto failure = downloadFailure(*download, *reply, url)) {
            call.resolver.reject(*failure);
            return;
        }
        download->events.send({{"event", "Finished"}});
        // Nothing replaces the program unless the package is signed by our key; a refused one is removed.
        if (auto verified = download->verifier.finish(); !verified) {
            call.resolver.reject(verified.error());
            return;
        }
        if (auto installed = download->installer.install(); !installed) {
            call.resolver.reject(installed.error());
            return;
        }
        call.resolver.resolve(nullptr);
    });
}

} // namespace korvex
