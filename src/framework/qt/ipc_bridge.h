#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace fw::detail {

// The object each web view's channel carries. Calls arrive here with the channel, so the
// calling window is known from which bridge received them, never from the page.
class IpcBridge : public QObject {
    Q_OBJECT
public:
    using CallSink = std::function<void(int id, const QString& command, const QString& argsJson)>;

    explicit IpcBridge(CallSink sink, QObject* parent = nullptr) : QObject(parent), m_sink(std::move(sink)) {}

public Q_SLOTS:
    void call(int id, const QString& command, const QString& argsJson) { m_sink(id, command, argsJson); }

Q_SIGNALS:
    void replied(int id, bool ok, const QString& json);
    void emitted(int handler, const QString& event, const QString& payloadJson);

private:
    CallSink m_sink;
};

}  // namespace fw::detail
