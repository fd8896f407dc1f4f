#pragma once

#include <QMainWindow>
#include <QPointer>

#include <map>
#include <optional>
#include <set>
#include <string>

#include "framework/app_handle.h"
#include "framework/json.h"
#include "framework/page.h"
#include "fullscreen_placement.h"

class QScreen;
class QWebEngineProfile;
class QWebEngineView;
class QWebChannel;

namespace fw::detail {

class IpcBridge;
class QtBackend;

// A top-level window with its one web view, known to the backend by its label.
class AppWindow : public QMainWindow, public Page {
    Q_OBJECT
public:
    AppWindow(QtBackend& backend, const WindowSpec& spec, QWebEngineProfile* profile);
    ~AppWindow() override;

    QWebEngineView* view() const { return m_view; }

    // Page
    const std::string& label() const override { return m_label; }
    bool showsOwnOrigin() const override;
    // Its reply goes to the page on the UI thread, and only while the document that made
    // the call is still loaded.
    Responder responder(int id) override;
    void send(int handler, const std::string& event, const std::string& payloadJson) override;

    // Closes for good, without asking the page.
    void destroyWindow();

    // Physical pixels of this window (device-independent pixels times the scale).
    double scale() const;

    // The inner size is the web view's area: the window's client area without its menu
    // bar, as on systems where the menu bar belongs to the frame.
    QSize innerSize() const;
    void setInnerSize(QSize size);
    QPoint innerPosition() const;
    // Puts the window's frame (not its client area) with its top-left corner at the point.
    void moveFrameTo(QPoint at);
    // The same for a point in device pixels: converted, and the window's screen set, by the
    // monitor that holds the point, so the toolkit lays the window out at that monitor's
    // scale whatever screen it was on until now.
    void moveFrameToDevicePoint(QPoint device);
    // The inner size in device pixels, at the scale of the monitor the window was last asked
    // onto (or is on).
    void setInnerDeviceSize(QSize device);
    // A point of this window's in device-independent pixels, in device pixels: measured from
    // the corner of the screen the toolkit has the window on, at that screen's scale.
    QPoint devicePoint(QPoint logical) const;
    // Where the window's frame has its top-left corner, in device pixels: as the X server and
    // the window manager have it where they tell (the toolkit's own numbers, rounded to its
    // device-independent pixels, can be a pixel off at a fractional scale).
    QPoint deviceFramePosition() const;
    // Puts a menu bar on the window (or removes it, with nullptr) without changing the
    // inner size or its minimum.
    void setMenuBarKeepingInnerSize(QWidget* bar);
    void setFocusable(bool focusable);
    void setSkipTaskbar(bool skip);
    // Full screen on the monitor the window was last asked onto; for a shown window, checked
    // once the window manager has settled it.
    void setFullscreen(bool fullscreen);
    // A window not shown yet is maximized right after it is shown, not mapped maximized: a
    // window manager that takes off a maximized window's borders (xfwm4) places a window
    // mapped so by that smaller frame, and un-maximizing it then puts its frame off the
    // place it was asked to.
    void maximize();
    // Maximized, or to be maximized when shown.
    bool maximizedOrDue() const { return isMaximized() || m_maximizeWhenShown; }

    void setVisible(bool visible) override;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void applyConfig(const WindowConfig& config);
    int chromeHeight() const;
    void applyMinimumSize();
    void growRestoredWindow();
    bool frameKnown() const;
    // Sends the asked frame place again once the frame is known; `answer` on a move event.
    void placeFrameWhenKnown(bool answer = false);
    void sendFramePlace(QPoint at);
    // moveFrameTo, for the point `device` in device pixels when it is given.
    void moveFrameOnto(QPoint at, std::optional<QPoint> device);
    // Whether the frame is where it was asked to be.
    bool frameAtAskedPlace() const;
    bool askManagerForFrame(QPoint at, QSize size);
    QScreen* askedScreen() const;
    // The screen whose scale and corner the window's own numbers are measured by now.
    const QScreen* layoutScreen() const;

    QtBackend& m_backend;
    std::string m_label;
    QWebEngineView* m_view = nullptr;
    QWebChannel* m_channel = nullptr;
    IpcBridge* m_bridge = nullptr;
    bool m_destroying = false;
    bool m_skipTaskbar = false;
    QSize m_minInner;  // the smallest inner size, (0, 0) for none
    // A bar came while maximized or full screen: the normal size the window comes back to,
    // and how much it must then grow to keep its inner size.
    QSize m_restoredSize;
    int m_restoreGrowth = 0;
    // The window has had another size since then (the manager maximized it), so getting
    // the restored size back means it was restored.
    bool m_leftRestoredSize = false;
    // The size the window had when it was last asked to maximize, until a bar comes.
    std::optional<QSize> m_maximizedFrom;
    // The size a maximize was asked of the shown window at, until the manager has answered.
    std::optional<QSize> m_maximizePending;
    // Where the window was asked to put its frame, until the frame is seen there or the
    // window is maximized or full screen.
    std::optional<QPoint> m_frameAsked;
    // The asked frame place in device pixels, when it was asked so: the toolkit may still
    // have the window on the screen it leaves when the request goes out, and its own pixels
    // reach only some device pixels at a fractional scale.
    std::optional<QPoint> m_frameAskedDevice;
    // The size last asked of a shown window and the one it had then, until the manager has
    // given it or another size: a position request sends the size the toolkit knows with it.
    std::optional<std::pair<QSize, QSize>> m_sizeAsked;
    // Where the frame was when the asked place was last sent again once the frame was
    // known, and how many times it was.
    std::optional<QPoint> m_frameResentFrom;
    int m_frameResends = 0;
    // The last of those has had no move event since.
    bool m_frameResendUnanswered = false;
    // Where the frame was last asked to go, kept after it got there: the monitor a full
    // screen request means, wherever the window manager has put the window meanwhile.
    std::optional<QPoint> m_placeAsked;
    bool m_maximizeWhenShown = false;
    FullscreenPlacement m_fullscreen{*this};
};

}  // namespace fw::detail
