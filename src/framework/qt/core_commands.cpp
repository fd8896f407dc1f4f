// The framework's own services: windows, web views, events and the application.
#include <QScreen>
#include <QWindow>

#include <regex>

#include "app_window.h"
#include "framework/command.h"
#include "qt_backend.h"

namespace fw::detail {

namespace {

using Reply = Result<Json>;

Reply ok(Json value = nullptr) { return value; }

Result<AppWindow*> targetWindow(const QtBackend& backend, const CommandCall& call) {
    auto label = stringArg(call, "label");
    if (!label) return error(label.error());
    if (auto* w = backend.find(*label)) return w;
    return error("window not found: " + *label);
}

// {type: "Physical"|"Logical", x, y} or {type, width, height}, in device-independent pixels.
Result<QPointF> pointValue(const CommandCall& call, const AppWindow& w, const char* a, const char* b) {
    const auto it = call.args.find("value");
    if (it == call.args.end() || !it->is_object() || !(*it)[a].is_number() || !(*it)[b].is_number())
        return error(argumentError(call.command, "value", std::string("expected {type, ") + a + ", " + b + "}"));
    const std::string type = it->value("type", "Physical");
    if (type != "Physical" && type != "Logical")
        return error(argumentError(call.command, "value", "type must be Physical or Logical"));
    const double s = type == "Physical" ? w.scale() : 1.0;
    return QPointF((*it)[a].get<double>() / s, (*it)[b].get<double>() / s);
}

Json point(QPoint p, double s) { return {{"x", qRound(p.x() * s)}, {"y", qRound(p.y() * s)}}; }
Json size(QSize z, double s) { return {{"width", qRound(z.width() * s)}, {"height", qRound(z.height() * s)}}; }

Reply windowCommand(QtBackend& backend, const CommandCall& call, std::string_view op) {
    if (op == "get_all_windows") {
        Json labels = Json::array();
        for (const auto& l : backend.windowLabels()) labels.push_back(l);
        return labels;
    }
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
    if (op == "is_maximized") return Json(w.maximizedOrDue());
    if (op == "is_fullscreen") return Json(w.isFullScreen());
    if (op == "is_focused") return Json(w.isActiveWindow());
    if (op == "is_decorated") return Json(!(w.windowFlags() & Qt::FramelessWindowHint));
    if (op == "title") return Json(w.windowTitle().toStdString());
    if (op == "scale_factor") return Json(s);
    if (op == "outer_position") return point(w.frameGeometry().topLeft(), s);
    if (op == "inner_position") return point(w.innerPosition(), s);
    if (op == "inner_size") return size(w.innerSize(), s);
    if (op == "outer_size") return size(w.frameGeometry().size(), s);
    if (op == "current_monitor") {
        QScreen* screen = monitors.standingFor(w.screen());
        return screen ? monitorJson(*screen) : Json(nullptr);
    }
    if (op == "set_position") {
        auto p = pointValue(call, w, "x", "y");
        if (!p) return error(p.error());
        const QPoint at = p->toPoint();
        // The target screen first, so the window is laid out at that screen's scale. Not by
        // creating the native window: a window never shown knows no frame yet, and move()
        // would then place its client area, not its frame, at the point.
        if (QScreen* screen = monitors.at(at)) {
            if (monitors.standingFor(w.screen()) != screen) w.setScreen(screen);
        }
        w.moveFrameTo(at);
        return ok();
    }
    if (op == "set_size") {
        auto p = pointValue(call, w, "width", "height");
        if (!p) return error(p.error());
        w.setInnerSize(QSize(p->toPoint().x(), p->toPoint().y()));
        return ok();
    }
    if (op == "set_title") {
        auto t = stringArg(call, "value");
        if (!t) return error(t.error());
        w.setWindowTitle(QString::fromStdString(*t));
        return ok();
    }
    if (op == "set_fullscreen" || op == "set_focusable") {
        auto v = boolArg(call, "value");
        if (!v) return error(v.error());
        if (op == "set_fullscreen") w.setFullscreen(*v); else w.setFocusable(*v);
        return ok();
    }
    if (op == "show") { w.show(); return ok(); }
    if (op == "hide") { w.hide(); return ok(); }
    if (op == "maximize") { w.maximize(); return ok(); }
    if (op == "unmaximize") { w.unmaximize(); return ok(); }
    if (op == "minimize") { w.setWindowState(w.windowState() | Qt::WindowMinimized); return ok(); }
    if (op == "unminimize") { w.setWindowState(w.windowState() & ~Qt::WindowMinimized); return ok(); }
    if (op == "set_focus") { w.raise(); w.activateWindow(); return ok(); }
    if (op == "close") { w.close(); return ok(); }
    if (op == "destroy") { w.destroyWindow(); return ok(); }
    return error(commandNotFound("plugin:window|" + std::string(op)));
}

std::optional<double> optNumber(const Json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
}

Reply createWebviewWindow(QtBackend& backend, const CommandCall& call) {
    const auto it = call.args.find("options");
    if (it == call.args.end() || !it->is_object())
        return error(argumentError(call.command, "options", "expected an object"));
    const Json& o = *it;
    WindowSpec spec;
    WindowConfig& c = spec.config;
    if (!o.contains("label") || !o["label"].is_string())
        return error(argumentError(call.command, "options", "label must be a string"));
    c.label = o["label"];
    static const std::regex labelRule("[A-Za-z0-9_:/-]+");
    if (!std::regex_match(c.label, labelRule))
        return error("window labels may hold only letters, digits and - / : _");
    c.url = o.value("url", std::string("index.html"));
    c.title = o.value("title", std::string());
    c.x = optNumber(o, "x");
    c.y = optNumber(o, "y");
    c.width = optNumber(o, "width").value_or(800);
    c.height = optNumber(o, "height").value_or(600);
    c.decorations = o.value("decorations", true);
    c.resizable = o.value("resizable", true);
    c.focus = o.value("focus", true);
    c.skipTaskbar = o.value("skipTaskbar", false);
    c.visible = o.value("visible", true);
    c.alwaysOnTop = o.value("alwaysOnTop", false);
    c.fullscreen = o.value("fullscreen", false);
    if (o.contains("backgroundColor") && o["backgroundColor"].is_string()) c.backgroundColor = o["backgroundColor"];
    if (o.contains("dataDirectory") && o["dataDirectory"].is_string())
        spec.dataDirectory = o["dataDirectory"].get<std::string>();
    if (auto r = backend.createWindowOnUi(spec); !r) return error(r.error());
    return ok();
}

Reply eventCommand(QtBackend& backend, const CommandCall& call, std::string_view op) {
    auto event = stringArg(call, "event");
    if (!event) return error(event.error());
    // Names of letters, digits and - / : _; the "fw://" names are the host's own window
    // events, which a page may listen to but not send.
    static const std::regex nameRule("[A-Za-z0-9/:_-]+");
    if (!std::regex_match(*event, nameRule))
        return error("event names may hold only letters, digits and - / : _");
    if ((op == "emit" || op == "emit_to") && event->rfind("fw://", 0) == 0)
        return error("the event " + *event + " is the host's own");
    const Json payload = call.args.value("payload", Json(nullptr));
    if (op == "emit") {
        backend.deliver(*event, payload, {});
        return ok();
    }
    if (op == "emit_to") {
        auto target = stringArg(call, "target");
        if (!target) return error(target.error());
        backend.deliver(*event, payload, *target);
        return ok();
    }
    AppWindow* self = backend.find(call.window);
    if (!self) return error("window not found: " + call.window);
    const char* key = op == "listen" ? "handler" : "eventId";
    auto id = numberArg(call, key);
    if (!id) return error(id.error());
    if (op == "listen") {
        self->addListener(*event, static_cast<int>(*id));
        return Json(static_cast<int>(*id));
    }
    self->removeListener(*event, static_cast<int>(*id));
    return ok();
}

Reply appCommand(const QtBackend& backend, std::string_view op) {
    const auto& config = backend.context().config;
    if (op == "version") return Json(config.version);
    if (op == "name") return Json(config.productName);
    if (op == "identifier") return Json(config.identifier);
    if (op == "supports_multiple_windows") return Json(true);
    return error(commandNotFound("plugin:app|" + std::string(op)));
}

}  // namespace

bool QtBackend::handleCore(CommandCall& call, std::string_view service, std::string_view command) {
    Reply reply = error(std::string());
    if (service == "window") {
        reply = windowCommand(*this, call, command);
    } else if (service == "webview") {
        if (command == "create_webview_window") {
            reply = createWebviewWindow(*this, call);
        } else if (command == "get_all_webviews") {
            Json labels = Json::array();
            for (const auto& l : windowLabels()) labels.push_back(l);
            reply = labels;
        } else {
            return false;
        }
    } else if (service == "event") {
        if (command != "listen" && command != "unlisten" && command != "emit" && command != "emit_to") return false;
        reply = eventCommand(*this, call, command);
    } else if (service == "app") {
        reply = appCommand(*this, command);
    } else {
        return false;
    }
    if (reply) call.responder.resolve(reply.value());
    else call.responder.reject(reply.error());
    return true;
}

}  // namespace fw::detail
