#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

class QScreen;
class QWidget;
class QWindow;

namespace fw::detail {

// Full screen on the monitor the window was asked onto, checked afterwards: the window
// manager is asked to make the window fill that monitor; once the manager has settled it,
// the window's place is compared with the monitor and put right (see nextFullscreenStep):
// asked again once, and, for a window without a frame that the manager still keeps
// elsewhere, placed on the monitor past the manager.
class FullscreenPlacement {
public:
    explicit FullscreenPlacement(QWidget& window);

    // Makes the shown window fill `screen`.
    void start(QScreen* screen);
    // Full screen is no longer wanted: nothing more is checked, and a window placed past the
    // manager is handed back to it.
    void leave();
    // The window goes: nothing more is checked or done.
    void stop();
    // The window moved, was resized or changed state: the manager is still at work.
    void windowChanged();

private:
    void request();
    void settle();
    void leaveTheManager();
    void keepOverTheMonitor(QWindow& handle);

    QWidget& m_window;
    QPointer<QScreen> m_screen;  // the monitor to fill while the window is checked or watched
    int m_attempts = 0;
    bool m_pastTheManager = false;
    QTimer m_quiet;          // fires once the window has not changed for a while
    QElapsedTimer m_asked;   // since the last request
};

}  // namespace fw::detail
