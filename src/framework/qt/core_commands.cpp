// The window commands: what the framework's own commands need of the toolkit's windows.
#include <QScreen>
#include <QWindow>

#include "app_window.h"
#include "framework/command.h"
#include "qt_backend.h"

namespace fw::detail {

namespace {

using Reply = Result<Json>;

// Wraps a value as a successful reply; with no argument the reply is a JSON null, for commands
// that have nothing to answer.
Reply ok(Json value = nullptr) { return value; }

// Reads the string argument "label" and looks the window up by it; a missing label and an unknown
// one both fail, the latter as "window not found: " and the label.
Result<AppWindow*> targetWindow(const QtBackend& backend, const CommandCall& call) {
    auto label = stringArg(call, "label");
    if (!label) return error(label.error());
    if (auto* w = backend.find(*label)) return w;
    return error("window not found: " + *label);
}

// {type: "Physical"|"Logical", x, y} or {type, width, height}: the two numbers, and whether
// they are physical (device) pixels.
struct PairValue {
    QPointF value;
    bool physical;
};

// The argument "value" must be an object whose fields `a` and `b` are numbers; a missing "type"
// counts as "Physical". For example {x: 10, y: 20} gives (10, 20), physical.
Result<PairValue> pointValue(const CommandCall& call, const char* a, const char* b) {
    const auto it = call.args.find("value");
    if (it == call.args.end() || !it->is_object() || !(*it)[a].is_number() || !(*it)[b].is_number())
        return error(argumentError(call.command, "value", std::string("expected {type, ") + a + ", " + b + "}"));
    const std::string type = it->value("type", "Physical");
    if (type != "Physical" && type != "Logical")
        return error(argumentError(call.command, "value", "type must be Physical or Logical"));
    return PairValue{QPointF((*it)[a].get<double>(), (*it)[b].get<double>()), type == "Physical"};
}

Json point(QPoint p) { return {{"x", p.x()}, {"y", p.y()}}; }
// Multiplies each side by the scale and rounds, so 800×600 at scale 1.25 answers 1000×750.
Json size(QSize z, double s) { return {{"width", qRound(z.width() * s)}, {"height", qRound(z.height() * s)}}; }

}  // namespace

// The two monitor queries are answered before any window is looked up, so they need no label;
// every other op needs a window, and an op not matched below fails as an unknown command.
Result<Json> QtBackend::windowCommand(const CommandCall& call, std::string_view op) {
    QtBackend& backend = *this;
    MonitorScreens& monitors = backend.monitorScreens();
    if (op == "available_monitors") {
        Json list = Json::array();
        for (QScreen* s : monitors.standing()) list.push_back(monitorJson(*s));
        return list;
    }
    if (op == "primary_monitor") {
        QScreen* s = monitors.primary();
        return s ? monitorJson(*s) : Json(nullptr);
    }

    auto target = targetWindow(backend, call);
    if (!target) return error(target.error());
    AppWindow& w = **target;
    const double s = w.scale();

    if (op == "is_visible") return Json(w.isVisible());
    if (op == "is_minimized") return Json(w.isMinimized());
    // Also true for a window that is to be maximized once it is shown.
    if (op == "is_maximized") return Json(w.maximizedOrDue());
    if (op == "is_fullscreen") return Json(w.isFullScreen());
    if (op == "is_focused") return Json(w.isActiveWindow());
    if (op == "is_decorated") return Json(!(w.windowFlags() & Qt::FramelessWindowHint));
    if (op == "title") return Json(w.windowTitle().toStdString());
    if (op == "scale_factor") return Json(s);
    // Taken from the frame's device position rather than from the toolkit's own frame geometry,
    // which can be a pixel off at a fractional scale.
    if (op == "outer_position") return point(w.deviceFramePosition());
    if (op == "inner_position") return point(w.devicePoint(w.innerPosition()));
    if (op == "inner_size") return size(w.innerSize(), s);
    if (op == "outer_size") return size(w.frameGeometry().size(), s);
    if (op == "current_monitor") {
        QScreen* screen = monitors.standingFor(w.screen());
        return screen ? monitorJson(*screen) : Json(nullptr);
    }
    if (op == "set_position") {
        auto p = pointValue(call, "x", "y");
        if (!p) return error(p.error());
        // Logical units are device pixels divided by the scale of the monitor the point is on.
        const QPoint device = p->physical ? p->value.toPoint()
                                          : deviceFromMonitorUnits(p->value).value_or((p->value * s).toPoint());
        // When deviceFromMonitorUnits gives no point, the logical point is multiplied by this
        // window's scale instead: (100, 50) at scale 1.5 becomes (150, 75).
        w.moveFrameToDevicePoint(device);
        return ok();
    }
    if (op == "set_size") {
        auto p = pointValue(call, "width", "height");
        if (!p) return error(p.error());
        // toPoint rounds each number, so a width of 799.6 becomes 800.
        const QSize size(p->value.toPoint().x(), p->value.toPoint().y());
        // A physical size is set at the scale of the monitor the window was last asked onto; a
        // logical one goes to setInnerSize unchanged.
        if (p->physical) w.setInnerDeviceSize(size); else w.setInnerSize(size);
        return ok();
    }
    if (op == "set_title") {
        auto t = stringArg(call, "value");
        if (!t) return error(t.error());
        w.setWindowTitle(QString::fromStdString(*t));
        return ok();
    }
    // Both ops take the same boolean argument "value", so it is read once for either.
    if (op == "set_fullscreen" || op == "set_focusable") {
        auto v = boolArg(call, "value");
        if (!v) return error(v.error());
        if (op == "set_fullscreen") w.setFullscreen(*v); else w.setFocusable(*v);
        return ok();
    }
    if (op == "show") { w.show(); return ok(); }
    if (op == "maximize") { w.maximize(); return ok(); }
    if (op == "set_focus") { w.raise(); w.activateWindow(); return ok(); }
    // "close" goes through closeEvent as the close button would; "destroy" closes without asking
    // the page.
    if (op == "close") { w.close(); return ok(); }
    if (op == "destroy") { w.destroyWindow(); return ok(); }
    return error(commandNotFound("plugin:window|" + std::string(op)));
}

}  // namespace fw::detail
