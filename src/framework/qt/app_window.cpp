#include "app_window.h"

#include <QCloseEvent>
#include <QFile>
#include <QScreen>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
#include <QWindow>

#include "bridge_script.h"
#include "first_document.h"
#include "ipc_bridge.h"
#include "monitor_screens.h"
#include "origin.h"
#include "qt_backend.h"
#include "ui_thread.h"
#include "web_page.h"
#include "x11_window_state.h"

namespace fw::detail {

namespace {

QString webChannelLibrary() {
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

QWebEngineScript mainFrameScript(const QString& name, const QString& source) {
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    return script;
}

// The engine zooms the page on Ctrl + wheel and on a touchpad pinch (which reaches the page
// as Ctrl + wheel events) unless the page cancels the event. Cancelling it here, ahead of the
// page's own listeners, keeps the page at its size while those listeners still see it.
constexpr const char* kNoZoomScript = R"JS(
addEventListener("wheel", function (e) { if (e.ctrlKey) e.preventDefault(); }, { capture: true, passive: false });
)JS";

}  // namespace

AppWindow::AppWindow(QtBackend& backend, const WindowSpec& spec, QWebEngineProfile* profile)
    : m_backend(backend), m_label(spec.config.label) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAttribute(Qt::WA_QuitOnClose, false);

    m_view = new QWebEngineView(this);
    auto* page = new WebPage(profile, m_view);
    m_view->setPage(page);
    setCentralWidget(m_view);

    m_bridge = new IpcBridge(
        [this](int id, const QString& command, const QString& args) {
            m_backend.dispatch(*this, id, command, args);
        },
        this);
    // A page whose renderer has died answers nothing: its listeners go with it, so that a
    // close request closes the window the default way instead of waiting on the dead page.
    connect(page, &QWebEnginePage::renderProcessTerminated, this, [this] { listeners().newDocument(); });

    m_channel = new QWebChannel(this);
    m_channel->registerObject(QStringLiteral("fw"), m_bridge);
    page->setWebChannel(m_channel);

    // The bridge first, then the host's own scripts, all before the page's scripts.
    const QString label = QString::fromStdString(m_label);
    page->scripts().insert(
        mainFrameScript(QStringLiteral("fw-bridge"), pageScript(webChannelLibrary() + bridgeScript(label))));
    if (!spec.config.zoomHotkeysEnabled)
        page->scripts().insert(mainFrameScript(QStringLiteral("fw-no-zoom"), QString::fromUtf8(kNoZoomScript)));
    int n = 0;
    for (const auto& source : spec.mainFrameScripts)
        page->scripts().insert(
            mainFrameScript(QStringLiteral("fw-init-%1").arg(++n), QString::fromStdString(source)));

    applyConfig(spec.config);
    loadAfterEmptyDocument(*page, ownUrl(QString::fromStdString(spec.config.url)));
}

AppWindow::~AppWindow() { m_backend.windowDestroyed(m_label); }

void AppWindow::applyConfig(const WindowConfig& c) {
    setWindowTitle(QString::fromStdString(c.title));
    Qt::WindowFlags flags = Qt::Window;
    if (!c.decorations) flags |= Qt::FramelessWindowHint;
    if (!c.focusable) flags |= Qt::WindowDoesNotAcceptFocus;
    if (c.alwaysOnTop) flags |= Qt::WindowStaysOnTopHint;
    if (c.alwaysOnBottom) flags |= Qt::WindowStaysOnBottomHint;
    if (!c.minimizable) flags &= ~Qt::WindowMinimizeButtonHint;
    if (!c.maximizable) flags &= ~Qt::WindowMaximizeButtonHint;
    setWindowFlags(flags);

    if (c.backgroundColor) {
        const QColor color(QString::fromStdString(*c.backgroundColor));
        if (color.isValid()) {
            m_view->page()->setBackgroundColor(color);
            QPalette pal = palette();
            pal.setColor(QPalette::Window, color);
            setPalette(pal);
            setAutoFillBackground(true);
        }
    }

    if (c.minWidth || c.minHeight) {
        m_minInner = QSize(static_cast<int>(c.minWidth.value_or(0)), static_cast<int>(c.minHeight.value_or(0)));
        applyMinimumSize();
    }
    if (c.maxWidth || c.maxHeight)
        setMaximumSize(static_cast<int>(c.maxWidth.value_or(QWIDGETSIZE_MAX)),
                       static_cast<int>(c.maxHeight.value_or(QWIDGETSIZE_MAX)));

    const QSize size(static_cast<int>(c.width), static_cast<int>(c.height));
    if (c.x && c.y) {
        // The place is in the page's logical units: device pixels divided by the scale of
        // the monitor it lies on. The window is laid out on that monitor's screen from the
        // start, at its corner and scale.
        QPoint at(static_cast<int>(*c.x), static_cast<int>(*c.y));
        const auto device = deviceFromMonitorUnits(QPointF(*c.x, *c.y));
        if (QScreen* screen = device ? m_backend.monitorScreens().atDevicePoint(*device) : nullptr) {
            at = toLogical(*device, *screen);
            createWinId();
            windowHandle()->setScreen(screen);
        }
        setGeometry(QRect(at, size));
    } else {
        setInnerSize(size);
        if (c.center)
            if (QScreen* screen = m_backend.monitorScreens().primary())
                move(screen->availableGeometry().center() - rect().center());
    }
    if (!c.resizable && c.decorations) setFixedSize(size);
    if (c.skipTaskbar) setSkipTaskbar(true);

    if (c.fullscreen) setWindowState(windowState() | Qt::WindowFullScreen);
    if (c.maximized) maximize();
    if (c.visible) {
        show();
        if (c.focus && c.focusable) {
            raise();
            activateWindow();
        }
    }
}

bool AppWindow::showsOwnOrigin() const { return isOwnOrigin(m_view->page()->url()); }

Responder AppWindow::responder(int id) {
    QPointer<AppWindow> target(this);
    const unsigned generation = listeners().generation();
    return Responder([target, generation, id](bool ok, const Json& value) {
        postToUi([target, generation, id, ok, value] {
            if (!target || generation != target->listeners().generation()) return;
            Q_EMIT target->m_bridge->replied(id, ok, QString::fromStdString(pageJson(value)));
        });
    });
}

void AppWindow::send(int handler, const std::string& event, const std::string& payloadJson) {
    Q_EMIT m_bridge->emitted(handler, QString::fromStdString(event), QString::fromStdString(payloadJson));
}

void AppWindow::destroyWindow() {
    if (m_destroying) return;
    m_destroying = true;
    m_fullscreen.stop();
    close();
    hide();
    deleteLater();
}

double AppWindow::scale() const { return devicePixelRatioF(); }

int AppWindow::chromeHeight() const {
    const QWidget* bar = menuWidget();
    return bar && !bar->isHidden() ? bar->sizeHint().height() : 0;
}

QSize AppWindow::innerSize() const { return {width(), height() - chromeHeight()}; }

void AppWindow::setInnerSize(QSize size) {
    const QSize from = this->size();
    resize(size.width(), size.height() + chromeHeight());
    if (isVisible() && this->size() != from) m_sizeAsked = std::pair(this->size(), from);
    // A resize sends the client area's corner as the toolkit knows it; before the frame has
    // reached an asked place that corner is not where the frame's corner will be. Until the
    // manager has answered the frame request, the toolkit even takes the asked frame corner
    // for the client's, and sends that.
    if (m_frameAsked && isVisible() && windowHandle() && !askManagerForFrame(*m_frameAsked, this->size()))
        windowHandle()->setFramePosition(*m_frameAsked);
}

QPoint AppWindow::innerPosition() const { return geometry().topLeft() + QPoint(0, chromeHeight()); }

bool AppWindow::frameKnown() const {
    if (windowFlags() & Qt::FramelessWindowHint) return true;
    return windowHandle() && !windowHandle()->frameMargins().isNull();
}

void AppWindow::moveFrameTo(QPoint at) { moveFrameOnto(at, std::nullopt); }

void AppWindow::moveFrameOnto(QPoint at, std::optional<QPoint> device) {
    // Kept until the frame is seen there: a resize soon after the show must not move it.
    m_frameAsked = at;
    m_frameAskedDevice = device;
    m_frameResentFrom.reset();
    m_frameResends = 0;
    m_frameResendUnanswered = false;
    m_placeAsked = at;
    if (!isVisible() || !windowHandle()) {
        // Not shown: the toolkit keeps the point as the frame's corner and the window
        // manager places the frame there when it maps the window.
        move(at);
        return;
    }
    // A shown window may not have its frame yet (the window manager adds it a moment after
    // the show); move() would then take the point for the client area's corner. The
    // window's frame position lets the manager put the frame there in either case.
    sendFramePlace(at);
}

void AppWindow::moveFrameToDevicePoint(QPoint device) {
    MonitorScreens& monitors = m_backend.monitorScreens();
    QScreen* screen = monitors.atDevicePoint(device);
    if (!screen) {
        // Off every monitor: measured from the screen the window is on.
        if (const QScreen* own = layoutScreen()) moveFrameOnto(toLogical(device, *own), device);
        return;
    }
    // The screen first: the toolkit turns the window's numbers into device pixels by the
    // scale and corner of the screen it has the window on at that moment, and one still on
    // another monitor would put it off this one by that monitor's scale. Not by creating the
    // native window: a window never shown knows no frame yet, and move() would then place its
    // client area, not its frame, at the point.
    if (monitors.standingFor(this->screen()) != screen) setScreen(screen);
    moveFrameOnto(toLogical(device, *screen), device);
}

void AppWindow::setInnerDeviceSize(QSize device) {
    const QScreen* target = askedScreen();
    const double s = target ? target->devicePixelRatio() : scale();
    setInnerSize(QSize(qRound(device.width() / s), qRound(device.height() / s)));
}

const QScreen* AppWindow::layoutScreen() const {
    if (const QWindow* handle = windowHandle()) return handle->screen();
    return screen();
}

QPoint AppWindow::devicePoint(QPoint logical) const {
    const QScreen* own = layoutScreen();
    return own ? toDevice(logical, *own) : logical;
}

QPoint AppWindow::deviceFramePosition() const {
    QWindow* handle = windowHandle();
    if (handle && handle->isVisible() && !(windowFlags() & Qt::FramelessWindowHint)) {
        const auto client = x11::serverGeometry(*handle);
        const auto extents = x11::frameExtents(*handle);
        if (client && extents) return client->topLeft() - QPoint(extents->left(), extents->top());
    }
    return devicePoint(frameGeometry().topLeft());
}

bool AppWindow::frameAtAskedPlace() const {
    if (!m_frameAsked) return false;
    if (m_frameAskedDevice) return deviceFramePosition() == *m_frameAskedDevice;
    return frameGeometry().topLeft() == *m_frameAsked;
}

void AppWindow::sendFramePlace(QPoint at) {
    // A position request carries the size the toolkit knows, and the manager's answer to
    // the show reports the size from before a resize it has not carried out yet: the size
    // asked goes with it, so the request does not take it back.
    if (askManagerForFrame(at, m_sizeAsked ? m_sizeAsked->first : size())) return;
    if (m_sizeAsked) windowHandle()->resize(m_sizeAsked->first);
    windowHandle()->setFramePosition(at);
}

bool AppWindow::askManagerForFrame(QPoint at, QSize size) {
    // The toolkit names the point of a position request the frame's corner or the client's by
    // the gravity it puts in the size hints just before, and flips that gravity between a
    // frame request and a resize: openbox, which reads the hints when it gets to them, then
    // takes the point for the client's corner, and keeps dropping a frame request for the
    // point the client is then at (as a client that mistakes its own corner for its frame's).
    // A framed window is asked in one request that names the point by the gravity the hints
    // carry, or by the other where openbox would take that for no move (`frameRequest`); a
    // window not framed yet is left to the toolkit, whose request the manager reads when it
    // frames it.
    if ((windowFlags() & Qt::FramelessWindowHint) || !windowHandle() || windowHandle()->frameMargins().isNull())
        return false;
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) return false;
    const double s = scale();
    // The manager's own extents: the toolkit's margins, rounded to its device-independent
    // pixels, can be a pixel off at a fractional scale.
    const QMargins m = windowHandle()->frameMargins();
    const QMargins margins = x11::frameExtents(*windowHandle())
                                 .value_or(QMargins(qRound(m.left() * s), qRound(m.top() * s),
                                                    qRound(m.right() * s), qRound(m.bottom() * s)));
    const QPoint device = m_frameAsked == at && m_frameAskedDevice ? *m_frameAskedDevice : devicePoint(at);
    return x11::requestFramePlace(*windowHandle(),
                                  QRect(device, QSize(qRound(size.width() * s), qRound(size.height() * s))), margins,
                                  deviceFramePosition());
}

void AppWindow::placeFrameWhenKnown(bool answer) {
    // A manager that keeps the window elsewhere is asked a few times at most.
    constexpr int kMostResends = 3;
    // Only the first move after a request sent again can be its answer; a later one may be
    // the user's.
    const bool answered = answer && m_frameResendUnanswered;
    if (answer) m_frameResendUnanswered = false;
    if (m_frameResends > 0 && !answered) return;
    if (!m_frameAsked || m_frameResends >= kMostResends || !isVisible() || !windowHandle() || !frameKnown()) return;
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) return;
    // A maximize asked with the show is not over while the manager reports the window
    // normal as it frames it (xfwm4 does): a move request it takes after the maximize is a
    // client moving its maximized window, and it un-maximizes the window for it.
    if (m_maximizePending || m_maximizeWhenShown) return;
    const QPoint frameNow = frameGeometry().topLeft();
    if (frameAtAskedPlace()) return;
    // The toolkit sends a frame position as the client area's corner while it does not
    // know the frame (the manager sets its extents a moment after the show): sent again
    // now that it does. The toolkit's geometry may still lag the manager then, and the
    // request is chosen by the corner it reports (`frameRequest`): where the answer shows
    // the frame at another wrong place, it is sent again; shown where it was, the manager
    // keeps it there and is not fought.
    if (m_frameResentFrom == frameNow) return;
    m_frameResentFrom = frameNow;
    ++m_frameResends;
    m_frameResendUnanswered = true;
    sendFramePlace(*m_frameAsked);
}

void AppWindow::applyMinimumSize() {
    if (!m_minInner.isEmpty()) setMinimumSize(m_minInner.width(), m_minInner.height() + chromeHeight());
}

void AppWindow::setMenuBarKeepingInnerSize(QWidget* bar) {
    const QSize inner = innerSize();
    const int before = chromeHeight();
    setMenuWidget(bar);  // the window deletes the bar it had
    applyMinimumSize();
    // A maximize the window manager has not answered yet counts as one: the manager may
    // report the window normal while it frames it (mutter does), and the size it gives back
    // is the one the maximize was asked at, whatever resize comes meanwhile.
    if (!isMaximized() && !isFullScreen() && !m_maximizePending) {
        setInnerSize(inner);
        return;
    }
    // When it is restored to its normal size, that size must grow by the bar too. The size
    // a maximize was asked at is the one the window manager gives back: the toolkit's normal
    // geometry takes in the maximized size when the manager reports the window as normal
    // while it is still at work on the request.
    m_restoredSize = m_maximizedFrom.value_or(normalGeometry().size());
    m_maximizedFrom.reset();
    m_restoreGrowth = chromeHeight() - before;
    m_leftRestoredSize = size() != m_restoredSize;
}

void AppWindow::growRestoredWindow() {
    if (m_restoreGrowth == 0) return;
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) return;
    // Only once the window manager has given back the size it remembers, after it had
    // maximized the window: the toolkit's geometry is then up to date, so the resize keeps
    // the window where it is.
    if (!m_leftRestoredSize || size() != m_restoredSize) return;
    const int growth = m_restoreGrowth;
    m_restoreGrowth = 0;
    QTimer::singleShot(0, this, [this, growth] { resize(width(), height() + growth); });
}

void AppWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    if (isMaximized()) m_maximizePending.reset();
    // Maximized or full screen, the window manager keeps the normal place itself and gives
    // it back when the window leaves that state. The asked place sent again then, measured
    // with the extents of the state it leaves (openbox's maximized frame has no borders),
    // would move the window off it.
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) m_frameAsked.reset();
    growRestoredWindow();
    m_fullscreen.windowChanged();
}

void AppWindow::setFocusable(bool focusable) {
    const bool visible = isVisible();
    const QRect geometry = this->geometry();
    const Qt::WindowStates states = windowState();
    setWindowFlag(Qt::WindowDoesNotAcceptFocus, !focusable);
    // Changing the flags of a shown window hides it; bring it back as it was.
    if (visible) {
        setGeometry(geometry);
        setWindowState(states);
        show();
    }
    if (m_skipTaskbar) setSkipTaskbar(true);
}

void AppWindow::setSkipTaskbar(bool skip) {
    m_skipTaskbar = skip;
    createWinId();
    x11::setSkipTaskbar(*windowHandle(), skip);
}

QScreen* AppWindow::askedScreen() const {
    MonitorScreens& monitors = m_backend.monitorScreens();
    if (m_placeAsked) {
        const QPoint centre = *m_placeAsked + QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2);
        if (QScreen* asked = monitors.at(centre)) return asked;
    }
    return monitors.standingFor(screen());
}

void AppWindow::setFullscreen(bool fullscreen) {
    QScreen* asked = fullscreen && isVisible() ? askedScreen() : nullptr;
    if (asked) {
        m_fullscreen.start(asked);
        return;
    }
    if (!fullscreen) m_fullscreen.leave();
    // Not showFullScreen(): that would try to activate a window that takes no focus.
    Qt::WindowStates states = windowState();
    states.setFlag(Qt::WindowFullScreen, fullscreen);
    setWindowState(states);
}

void AppWindow::maximize() {
    if (!isVisible()) {
        m_maximizeWhenShown = true;
        setWindowState(windowState() & ~Qt::WindowMinimized);
        return;
    }
    const bool asked = !isMaximized();
    if (asked) m_maximizedFrom = size();
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    // After the toolkit's own state change: only the manager's answer ends the wait.
    if (asked) m_maximizePending = m_maximizedFrom;
}

void AppWindow::setVisible(bool visible) {
    QMainWindow::setVisible(visible);
    if (!visible || !m_maximizeWhenShown) return;
    // The map request has gone out: the window manager frames the window at its normal
    // place before it takes the maximize request that follows on the same connection.
    m_maximizeWhenShown = false;
    maximize();
}

void AppWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (m_skipTaskbar) x11::setSkipTaskbar(*windowHandle(), true);
}

void AppWindow::closeEvent(QCloseEvent* event) {
    if (m_destroying) {
        event->accept();
        return;
    }
    // A page that listens decides itself, and destroys the window when it agrees.
    if (listeners().listens("fw://close-requested")) {
        event->ignore();
        deliver("fw://close-requested", nullptr);
        return;
    }
    event->ignore();
    destroyWindow();
}

void AppWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    if (m_frameAsked && frameKnown() && frameAtAskedPlace()) m_frameAsked.reset();
    placeFrameWhenKnown(true);
    m_fullscreen.windowChanged();
    const QPoint device = deviceFramePosition();
    deliver("fw://moved", Json{{"x", device.x()}, {"y", device.y()}});
}

bool AppWindow::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    // Seen before the toolkit takes in the new extents: looked at once it has.
    if (m_frameAsked && eventType == "xcb_generic_event_t" && windowHandle() &&
        x11::isFrameExtentsChange(*windowHandle(), message))
        QTimer::singleShot(0, this, [this] { placeFrameWhenKnown(); });
    return QMainWindow::nativeEvent(eventType, message, result);
}

void AppWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (m_restoreGrowth != 0 && size() != m_restoredSize) m_leftRestoredSize = true;
    if (m_sizeAsked && size() != m_sizeAsked->second) m_sizeAsked.reset();
    // The manager has taken the window to its maximized size (it may not report the state again).
    if (m_maximizePending && isMaximized() && size() != *m_maximizePending) m_maximizePending.reset();
    growRestoredWindow();
    m_fullscreen.windowChanged();
    const double s = scale();
    const QSize inner = innerSize();
    deliver("fw://resized", Json{{"width", qRound(inner.width() * s)}, {"height", qRound(inner.height() * s)}});
}

}  // namespace fw::detail
