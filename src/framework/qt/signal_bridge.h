#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace fw::detail {

// Turns SIGTERM, SIGINT and SIGHUP into a call on the UI thread (through a self-pipe), so
// the program can close in its orderly way and the web views flush their storage.
class SignalBridge : public QObject {
    Q_OBJECT
public:
    explicit SignalBridge(std::function<void(int)> onSignal, QObject* parent = nullptr);
    ~SignalBridge() override;

private:
    std::function<void(int)> m_onSignal;
    QSocketNotifier* m_notifier = nullptr;
};

}  // namespace fw::detail
