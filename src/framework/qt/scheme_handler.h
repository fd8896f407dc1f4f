#pragma once

#include <QWebEngineUrlSchemeHandler>

#include <memory>

#include "framework/assets.h"
#include "framework/byte_handoff.h"

namespace fw::detail {

// Serves the embedded asset table under the application's own origin, the host's empty
// document there, and the hand-over table's bytes once each to the application's own pages;
// every other request fails.
class SchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    SchemeHandler(AssetTable assets, std::shared_ptr<ByteHandoff> handoff, QObject* parent = nullptr);
    void requestStarted(QWebEngineUrlRequestJob* job) override;

    // Must run before the application object exists.
    static void registerScheme();

private:
    void replyWithHandedBytes(QWebEngineUrlRequestJob* job, std::string_view name);

    AssetTable m_assets;
    std::shared_ptr<ByteHandoff> m_handoff;
};

}  // namespace fw::detail
