#include "first_document.h"

#include <QWebEngineHistory>
#include <QWebEnginePage>

#include "origin.h"

namespace fw::detail {

void loadAfterEmptyDocument(QWebEnginePage& page, const QUrl& url) {
    QObject::connect(
        &page, &QWebEnginePage::loadFinished, &page,
        [&page, url] {
            QObject::connect(
                &page, &QWebEnginePage::loadFinished, &page, [&page] { page.history()->clear(); },
                Qt::SingleShotConnection);
            page.load(url);
        },
        Qt::SingleShotConnection);
    page.load(ownUrl(QString::fromLatin1(kEmptyDocumentPath)));
}

}  // namespace fw::detail
