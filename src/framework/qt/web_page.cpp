#include "web_page.h"

#include "origin.h"

namespace fw::detail {

bool WebPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) {
    if (isOwnOrigin(url)) return true;
    // Frames made by the page's own script start empty.
    if (!isMainFrame && (url.toString() == QLatin1String("about:blank") || url.toString() == QLatin1String("about:srcdoc")))
        return true;
    return false;
}

QWebEnginePage* WebPage::createWindow(WebWindowType) { return nullptr; }

void WebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) {
    // The pages keep their own activity log; the console stays out of the host's output.
}

}  // namespace fw::detail
