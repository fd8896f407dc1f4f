#pragma once

#include <QWebEnginePage>

namespace fw::detail {

// A page that stays on the application's own origin: navigation elsewhere and new
// windows opened by script are refused.
class WebPage : public QWebEnginePage {
    Q_OBJECT
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString& source) override;
};

}  // namespace fw::detail
