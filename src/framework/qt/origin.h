#pragma once

#include <QString>
#include <QUrl>

namespace fw::detail {

// The application's own origin. It is the same on every run, so the pages find their
// local storage again.
inline constexpr char kScheme[] = "vadrel";
inline constexpr char kHost[] = "localhost";
// An empty document of the application's origin, served by the host itself (no page of the
// application has this path); see first_document.h.
inline constexpr char kEmptyDocumentPath[] = "/.empty-document.html";

inline bool isOwnOrigin(const QUrl& url) {
    return url.scheme() == QLatin1String(kScheme) && url.host() == QLatin1String(kHost) && url.port() == -1 &&
           url.userInfo().isEmpty();
}

// "index.html" or "/index.html" becomes vadrel://localhost/index.html; anything that
// names another scheme or host is refused (an invalid URL).
inline QUrl ownUrl(const QString& path) {
    if (path.contains(QLatin1String("://")) || path.startsWith(QLatin1String("//"))) return {};
    QUrl url;
    url.setScheme(QLatin1String(kScheme));
    url.setHost(QLatin1String(kHost));
    const QUrl relative(path.startsWith('/') ? path : '/' + path);
    url.setPath(relative.path());
    url.setQuery(relative.query());
    url.setFragment(relative.fragment());
    return url;
}

}  // namespace fw::detail
