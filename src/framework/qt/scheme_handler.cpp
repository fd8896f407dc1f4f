#include "scheme_handler.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include <algorithm>
#include <cstring>
#include <string>

#include "origin.h"

namespace fw::detail {

namespace {

void replyWith(QWebEngineUrlRequestJob* job, const QByteArray& mimeType, const QByteArray& body) {
    auto* buffer = new QBuffer(job);
    buffer->setData(body);
    buffer->open(QIODevice::ReadOnly);
    job->reply(mimeType, buffer);
}

// Reads out bytes it owns, so that tens of megabytes are not copied once more on the way.
class OwnedBytes final : public QIODevice {
public:
    OwnedBytes(std::string bytes, QObject* parent) : QIODevice(parent), m_bytes(std::move(bytes)) {
        open(QIODevice::ReadOnly);
    }
    qint64 size() const override { return static_cast<qint64>(m_bytes.size()); }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const auto at = static_cast<std::size_t>(pos());
        if (at >= m_bytes.size()) return 0;
        const std::size_t n = std::min(m_bytes.size() - at, static_cast<std::size_t>(maxSize));
        std::memcpy(data, m_bytes.data() + at, n);
        return static_cast<qint64>(n);
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    std::string m_bytes;
};

}  // namespace

SchemeHandler::SchemeHandler(AssetTable assets, std::shared_ptr<ByteHandoff> handoff, QObject* parent)
    : QWebEngineUrlSchemeHandler(parent), m_assets(assets), m_handoff(std::move(handoff)) {}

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
    if (const auto name = ByteHandoff::nameOfPath(path)) {
        replyWithHandedBytes(job, *name);
        return;
    }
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

// Only to the application's own pages: the scheme allows cross-origin requests, so a frame
// of any other origin (a sandboxed one, say) would otherwise be served. A name serves once.
void SchemeHandler::replyWithHandedBytes(QWebEngineUrlRequestJob* job, std::string_view name) {
    if (!isOwnOrigin(job->initiator())) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    auto bytes = m_handoff->take(name);
    if (!bytes) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    job->reply(QByteArrayLiteral("application/octet-stream"), new OwnedBytes(std::move(*bytes), job));
}

}  // namespace fw::detail
