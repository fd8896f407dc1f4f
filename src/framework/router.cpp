#include "router.h"

#include <exception>
#include <limits>
#include <optional>
#include <regex>
#include <tuple>

namespace fw::detail {

namespace {

Result<Json> ok(Json value = nullptr) { return value; }

Json labelList(const WindowRegistry& windows) {
    Json labels = Json::array();
    for (const auto& l : windows.labels()) labels.push_back(l);
    return labels;
}

}  // namespace

void Router::call(Page& from, int id, const std::string& command, const std::string& argsJson) {
    if (id == 0 && command == "fw:document") {
        from.listeners().newDocument();
        return;
    }
    const Responder responder = from.responder(id);
    CommandCall call{command, Json::object(), from.label(), m_handle, responder};

    Json args = Json::parse(argsJson, nullptr, false);
    if (args.is_discarded() || !args.is_object()) {
        responder.reject("invalid args for command " + call.command + ": expected a JSON object");
        return;
    }
    call.args = std::move(args);

    // A command that throws fails its own call only: the host goes on.
    try {
        route(from, call);
    } catch (const std::exception& e) {
        responder.reject(std::string("command ") + call.command + " failed: " + e.what());
    } catch (...) {
        responder.reject(std::string("command ") + call.command + " failed");
    }
}

void Router::route(Page& from, CommandCall& call) {
    const Responder& responder = call.responder;
    constexpr std::string_view prefix = "plugin:";
    std::string_view name = call.command;
    if (name.substr(0, prefix.size()) == prefix) {
        if (auto denied = m_context.acl.checkCommand(name, from.label(), from.showsOwnOrigin())) {
            responder.reject(*denied);
            return;
        }
        const auto bar = name.find('|', prefix.size());
        if (bar == std::string_view::npos) {
            responder.reject(commandNotFound(name));
            return;
        }
        const std::string service(name.substr(prefix.size(), bar - prefix.size()));
        const std::string op(name.substr(bar + 1));
        const std::string full = call.command;
        if (handleCore(call, service, op)) return;
        for (const auto& plugin : m_plugins) {
            if (plugin->name() != service) continue;
            CommandCall pluginCall = call;
            pluginCall.command = op;
            if (plugin->handle(pluginCall)) return;
        }
        responder.reject(commandNotFound(full));
        return;
    }
    // The program's own commands are open to every window of ours.
    if (!from.showsOwnOrigin()) {
        responder.reject("Command " + call.command + " not allowed on this page");
        return;
    }
    if (!(m_invoke && m_invoke(call))) responder.reject(commandNotFound(call.command));
}

bool Router::handleCore(CommandCall& call, std::string_view service, std::string_view op) {
    Result<Json> reply = error(std::string());
    if (service == "window") {
        reply = op == "get_all_windows" ? ok(labelList(m_windows)) : m_toolkit.windowCommand(call, op);
    } else if (service == "webview") {
        if (op == "create_webview_window") reply = createWebviewWindow(call);
        else if (op == "get_all_webviews") reply = labelList(m_windows);
        else return false;
    } else if (service == "event") {
        if (op != "listen" && op != "unlisten" && op != "emit" && op != "emit_to") return false;
        reply = eventCommand(call, op);
    } else if (service == "app") {
        reply = appCommand(op);
    } else {
        return false;
    }
    if (reply) call.responder.resolve(reply.value());
    else call.responder.reject(reply.error());
    return true;
}

Result<Json> Router::createWebviewWindow(const CommandCall& call) {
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
    // Every option is checked before the window is made; a wrong one is the argument error.
    const std::string& name = call.command;
    auto url = textField(name, o, "url", "index.html");
    if (!url) return error(url.error());
    auto title = textField(name, o, "title", "");
    if (!title) return error(title.error());
    auto background = textField(name, o, "backgroundColor", "");
    if (!background) return error(background.error());
    auto dataDirectory = textField(name, o, "dataDirectory", "");
    if (!dataDirectory) return error(dataDirectory.error());
    c.url = *url;
    c.title = *title;
    if (!background->empty()) c.backgroundColor = *background;
    if (!dataDirectory->empty()) spec.dataDirectory = *dataDirectory;
    const std::tuple<const char*, double, std::optional<double>*> numbers[] = {
        {"x", -kMaxWindowCoordinate, &c.x}, {"y", -kMaxWindowCoordinate, &c.y}};
    for (const auto& [key, min, member] : numbers) {
        auto v = numberField(name, o, key, min, kMaxWindowCoordinate);
        if (!v) return error(v.error());
        *member = *v;
    }
    auto width = numberField(name, o, "width", 0, kMaxWindowCoordinate);
    if (!width) return error(width.error());
    auto height = numberField(name, o, "height", 0, kMaxWindowCoordinate);
    if (!height) return error(height.error());
    c.width = width->value_or(800);
    c.height = height->value_or(600);
    const std::pair<const char*, bool WindowConfig::*> flags[] = {
        {"decorations", &WindowConfig::decorations}, {"resizable", &WindowConfig::resizable},
        {"focus", &WindowConfig::focus},             {"skipTaskbar", &WindowConfig::skipTaskbar},
        {"visible", &WindowConfig::visible},         {"alwaysOnTop", &WindowConfig::alwaysOnTop},
        {"fullscreen", &WindowConfig::fullscreen},
    };
    for (const auto& [key, member] : flags) {
        auto flag = flagField(name, o, key, c.*member);
        if (!flag) return error(flag.error());
        c.*member = *flag;
    }
    if (auto r = m_toolkit.createWindowHere(spec); !r) return error(r.error());
    return ok();
}

Result<Json> Router::eventCommand(const CommandCall& call, std::string_view op) {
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
        m_windows.deliver(*event, payload, {});
        return ok();
    }
    if (op == "emit_to") {
        auto target = stringArg(call, "target");
        if (!target) return error(target.error());
        m_windows.deliver(*event, payload, *target);
        return ok();
    }
    Page* self = m_windows.find(call.window);
    if (!self) return error("window not found: " + call.window);
    const char* key = op == "listen" ? "handler" : "eventId";
    auto id = intArg(call, key, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    if (!id) return error(id.error());
    if (op == "listen") {
        self->listeners().add(*event, *id);
        return Json(*id);
    }
    self->listeners().remove(*event, *id);
    return ok();
}

Result<Json> Router::appCommand(std::string_view op) const {
    const auto& config = m_context.config;
    if (op == "version") return Json(config.version);
    if (op == "name") return Json(config.productName);
    if (op == "identifier") return Json(config.identifier);
    if (op == "supports_multiple_windows") return Json(true);
    return error(commandNotFound("plugin:app|" + std::string(op)));
}

}  // namespace fw::detail
