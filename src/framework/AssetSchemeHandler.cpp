/*
 * Answers page requests for bundled assets: a GET path is looked up in the shared bundle and sent
 * back from memory with its MIME type, and anything else fails the job.
 */
#include "AssetSchemeHandler.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>

namespace korvex::framework {

AssetSchemeHandler::AssetSchemeHandler(std::shared_ptr<const AssetBundle> bundle, QObject* parent)
    : QWebEngineUrlSchemeHandler(parent), m_bundle(std::move(bundle)) {}

void AssetSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    if (!m_bundle || job->requestMethod() != "GET") {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    auto asset = m_bundle->resolve(job->requestUrl().path(QUrl::FullyDecoded).toStdString());
    if (!asset) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // The job owns the buffer, which must outlive this call because the reply is read later.
    auto* buffer = new QBuffer(job);
    buffer->setData(QByteArray(asset->data.data(), qsizetype(asset->data.size())));
    buffer->open(QIODevice::ReadOnly);
    job->reply(QByteArray::fromStdString(asset->mimeType), buffer);
}

} // namespace korvex::framework
