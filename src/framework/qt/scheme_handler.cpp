#include "scheme_handler.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include "origin.h"

namespace fw::detail {

namespace {

void replyWith(QWebEngineUrlRequestJob* job, const QByteArray& mimeType, const QByteArray& body) {
    auto* buffer = new QBuffer(job);
    buffer->setData(body);
    buffer->open(QIODevice::ReadOnly);
    job->reply(mimeType, buffer);
}

}  // namespace

SchemeHandler::SchemeHandler(AssetTable assets, QObject* parent)
    : QWebEngineUrlSchemeHandler(parent), m_assets(assets) {}

void SchemeHandler::registerScheme() {
    QWebEngineUrlScheme scheme(kScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setDefaultPort(QWebEngineUrlScheme::PortUnspecified);
    // Secure, so the pages get local storage and modules; CORS-enabled, so module scripts load.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

void SchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    const QUrl url = job->requestUrl();
    if (!isOwnOrigin(url)) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    if (job->requestMethod() != "GET") {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const std::string path = url.path(QUrl::FullyDecoded).toStdString();
    if (path == kEmptyDocumentPath) {
        replyWith(job, QByteArrayLiteral("text/html"), QByteArrayLiteral("<!doctype html><title></title>"));
        return;
    }
    const AssetEntry* entry = m_assets.find(path.empty() ? "/" : path);
    if (!entry) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    auto bytes = AssetTable::decompress(*entry);
    if (!bytes) {
        job->fail(QWebEngineUrlRequestJob::RequestFailed);
        return;
    }
    replyWith(job, QByteArray(entry->mimeType.data(), static_cast<qsizetype>(entry->mimeType.size())),
              QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size())));
}

}  // namespace fw::detail
