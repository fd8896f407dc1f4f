#include "first_document.h"

#include <QWebEngineHistory>
#include <QWebEnginePage>

#include <memory>

#include "origin.h"

namespace fw::detail {

namespace {

// Runs `then` once, at the page's next finished load.
template <typename F>
void atNextLoadFinished(QWebEnginePage& page, F then) {
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(&page, &QWebEnginePage::loadFinished, &page, [connection, then](bool) {
        QObject::disconnect(*connection);
        then();
    });
}

}  // namespace

void loadAfterEmptyDocument(QWebEnginePage& page, const QUrl& url) {
    atNextLoadFinished(page, [&page, url] {
        atNextLoadFinished(page, [&page] { page.history()->clear(); });
        page.load(url);
    });
    page.load(ownUrl(QString::fromLatin1(kEmptyDocumentPath)));
}

}  // namespace fw::detail
