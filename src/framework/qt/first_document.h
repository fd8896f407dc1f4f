#pragma once

#include <QUrl>

class QWebEnginePage;

namespace fw::detail {

// Loads `url`, a page of the application, into a page that has shown nothing yet, after an
// empty document of the application's origin.
//
// The engine answers a document's opening of its local storage only if the host side knows
// the document's origin for that frame, which it learns when it takes in the document's
// commit; the commit and the storage request travel apart, so on a busy machine the request
// can come first. Refused, it leaves the document an empty store that drops every write, for
// the document's whole life, without an error. Only a frame's first document of the origin
// meets that: for the next ones the host side already holds the same origin. So the empty
// document takes that first place, and leaves no entry in the page's history.
void loadAfterEmptyDocument(QWebEnginePage& page, const QUrl& url);

}  // namespace fw::detail
