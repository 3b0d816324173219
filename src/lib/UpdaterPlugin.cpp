#include "UpdaterPlugin.h"

#include "framework/Runtime.h"
#include "updater/MinisignPublicKey.h"
#include "updater/MinisignSignature.h"
#include "updater/MinisignVerifier.h"
#include "updater/PlatformTarget.h"
#include "updater/ProgramInstaller.h"
#include "updater/ReleaseManifest.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <memory>

namespace korvex {

using framework::ArgReader;
using framework::Call;
using framework::Json;

namespace {
constexpr int kTransferTimeoutMs = 30000;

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
} // namespace

std::optional<int> UpdaterPlugin::initialize(framework::Runtime& runtime) {
    m_config = runtime.context().updater;
    m_currentVersion = runtime.context().version;
    m_program = QCoreApplication::applicationFilePath(); // taken now: after an update this names the new file
    m_network = new QNetworkAccessManager(this);
    return std::nullopt;
}

bool UpdaterPlugin::transportAllowed(const QUrl& url) const {
    return url.scheme() == QLatin1String("https") || (url.scheme() == QLatin1String("http") && m_config.insecureTransport);
}

bool UpdaterPlugin::invoke(framework::Runtime&, const std::string& op, const Call& call) {
    if (op == "check") {
        if (m_config.endpoints.empty())
            call.resolver.reject("the updater has no endpoints configured");
        else
            checkEndpoint(call, 0, {});
        return true;
    }
    if (op == "download_and_install") {
        download(call);
        return true;
    }
    return false;
}

// Endpoints are tried in order; the first that answers with a usable release document decides.
void UpdaterPlugin::checkEndpoint(const Call& call, std::size_t index, std::string lastError) {
    if (index >= m_config.endpoints.size()) {
        call.resolver.reject(lastError);
        return;
    }
    const QUrl url(QString::fromStdString(m_config.endpoints[index]));
    if (!transportAllowed(url)) {
        checkEndpoint(call, index + 1, "insecure transport protocol is not allowed for " + url.toString().toStdString());
        return;
    }
    QNetworkReply* reply = m_network->get(freshRequest(url));
    connect(reply, &QNetworkReply::finished, this, [this, reply, call, index, url] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError && status == 0) {
            checkEndpoint(call, index + 1, requestError(url, reply->errorString()));
            return;
        }
        if (status == 204) { // the feed's way of saying "nothing newer"
            call.resolver.resolve(nullptr);
            return;
        }
        if (status < 200 || status > 299) {
            checkEndpoint(call, index + 1,
                          "update endpoint " + url.toString().toStdString() + " answered with status " +
                              std::to_string(status));
            return;
        }
        const QByteArray body = reply->readAll();
        auto manifest = updater::ReleaseManifest::parse(std::string_view(body.constData(), std::size_t(body.size())));
        if (!manifest) {
            checkEndpoint(call, index + 1, "could not read the release document: " + manifest.error());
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
        m_pending[rid] = {manifest->version().toString(), asset->url, asset->signature};
        call.resolver.resolve({{"rid", rid},
                               {"version", manifest->version().toString()},
                               {"currentVersion", m_currentVersion},
                               {"body", manifest->notes()},
                               {"date", manifest->pubDate()}});
    });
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
    if (!transportAllowed(url)) {
        call.resolver.reject("insecure transport protocol is not allowed for " + pending.url);
        return;
    }

    QNetworkReply* reply = m_network->get(freshRequest(url));
    auto buffer = std::make_shared<QByteArray>();
    auto started = std::make_shared<bool>(false);
    auto announce = [reply, channel, started] {
        if (std::exchange(*started, true))
            return;
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        channel->send({{"event", "Started"},
                       {"data", {{"contentLength", length.isValid() ? Json(length.toLongLong()) : Json(nullptr)}}}});
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, announce);
    connect(reply, &QNetworkReply::readyRead, this, [reply, buffer, channel, announce] {
        announce();
        const QByteArray chunk = reply->readAll();
        buffer->append(chunk);
        channel->send({{"event", "Progress"}, {"data", {{"chunkLength", chunk.size()}}}});
    });
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, buffer, channel, announce, call, url, key = *key, signature = *signature] {
                reply->deleteLater();
                const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
                    call.resolver.reject(requestError(
                        url, reply->error() != QNetworkReply::NoError ? reply->errorString()
                                                                     : QStringLiteral("status %1").arg(status)));
                    return;
                }
                announce();
                if (const QByteArray rest = reply->readAll(); !rest.isEmpty()) {
                    buffer->append(rest);
                    channel->send({{"event", "Progress"}, {"data", {{"chunkLength", rest.size()}}}});
                }
                channel->send({{"event", "Finished"}});

                const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(buffer->constData()),
                                                          std::size_t(buffer->size()));
                // Nothing is written unless the package is signed by our key.
                if (auto verified = updater::MinisignVerifier::verify(key, signature, bytes); !verified) {
                    call.resolver.reject(verified.error());
                    return;
                }
                if (auto installed = updater::installProgram(m_program.toStdString(), bytes); !installed) {
                    call.resolver.reject(installed.error());
                    return;
                }
                call.resolver.resolve(nullptr);
            });
}

} // namespace korvex
