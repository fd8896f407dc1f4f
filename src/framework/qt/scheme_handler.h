#pragma once

#include <QWebEngineUrlSchemeHandler>

#include "framework/assets.h"

namespace fw::detail {

// Serves the embedded asset table under the application's own origin, and the host's empty
// document there; every other request fails.
class SchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    SchemeHandler(AssetTable assets, QObject* parent = nullptr);
    void requestStarted(QWebEngineUrlRequestJob* job) override;

    // Must run before the application object exists.
    static void registerScheme();

private:
    AssetTable m_assets;
};

}  // namespace fw::detail
