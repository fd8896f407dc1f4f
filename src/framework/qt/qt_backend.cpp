#include "qt_backend.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "app_window.h"
#include "framework/command.h"
#include "framework/exec_trial.h"
#include "launch_activation.h"
#include "origin.h"
#include "scheme_handler.h"
#include "ui_thread.h"

namespace fw::detail {

namespace {

Error noWindow(std::string_view label) { return error("window not found: " + std::string(label)); }

// Collapses the nested optional of a UI-thread call into its result.
template <class T>
Result<T> settle(std::optional<Result<T>> r) {
    if (!r) return error("the application is not running");
    return std::move(*r);
}

}  // namespace

QtBackend::QtBackend(AppContext context, std::vector<std::unique_ptr<Plugin>> plugins, InvokeHandler invoke)
    : m_context(std::move(context)), m_plugins(std::move(plugins)), m_invoke(std::move(invoke)) {
    m_scheme = new SchemeHandler(m_context.assets, this);
}

QtBackend::~QtBackend() = default;

Result<void> QtBackend::startPlugins() {
    for (auto& plugin : m_plugins)
        if (auto r = plugin->start(m_handle); !r) return r;
    return {};
}

void QtBackend::sendRunEvent(RunEvent& event) {
    if (m_runHandler) m_runHandler(m_handle, event);
}

void QtBackend::ready() {
    RunEvent event;
    event.kind = RunEvent::Kind::Ready;
    sendRunEvent(event);
}

// ---- window registry -------------------------------------------------------------------

AppWindow* QtBackend::find(std::string_view label) const {
    auto it = m_windows.find(label);
    return it == m_windows.end() ? nullptr : it->second;
}

bool QtBackend::hasWindow(std::string_view label) {
    return runOnUi([&] { return find(label) != nullptr; }).value_or(false);
}

std::vector<std::string> QtBackend::windowLabels() {
    return runOnUi([&] {
               std::vector<std::string> labels;
               for (const auto& [label, w] : m_windows) labels.push_back(label);
               return labels;
           })
        .value_or(std::vector<std::string>{});
}

QWebEngineProfile* QtBackend::profileFor(const std::optional<std::string>& dataDirectory) {
    // One profile per data folder: two profile objects on one path would fight over it.
    const std::string key = dataDirectory.value_or(std::string());
    if (auto it = m_profiles.find(key); it != m_profiles.end()) return it->second;

    QString root;
    if (dataDirectory) {
        root = QString::fromStdString(*dataDirectory);
    } else {
        root = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    }
    auto* profile = new QWebEngineProfile(QStringLiteral("pages"), this);
    profile->setPersistentStoragePath(QDir(root).filePath(QStringLiteral("WebView")));
    profile->setCachePath(QDir(root).filePath(QStringLiteral("WebView/cache")));
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    profile->installUrlSchemeHandler(kScheme, m_scheme);
    auto* settings = profile->settings();
    settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, true);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    m_profiles.emplace(key, profile);
    return profile;
}

Result<void> QtBackend::createWindowOnUi(const WindowSpec& spec) {
    const std::string& label = spec.config.label;
    if (label.empty()) return error("a window label must not be empty");
    if (find(label)) return error("a window with the label `" + label + "` already exists");
    if (!ownUrl(QString::fromStdString(spec.config.url)).isValid())
        return error("the window's address must be a page of the application");
    auto* window = new AppWindow(*this, spec, profileFor(spec.dataDirectory));
    m_windows.emplace(label, window);
    return {};
}

Result<void> QtBackend::createWindow(const WindowSpec& spec) {
    return settle(runOnUi([&] { return createWindowOnUi(spec); }));
}

void QtBackend::windowDestroyed(const std::string& label) {
    m_windows.erase(label);
    RunEvent destroyed;
    destroyed.kind = RunEvent::Kind::WindowDestroyed;
    destroyed.window = label;
    sendRunEvent(destroyed);

    if (!m_windows.empty() || m_exiting) return;
    // No window left: ask whether the program may end; the handler may keep it alive.
    RunEvent request;
    request.kind = RunEvent::Kind::ExitRequested;
    sendRunEvent(request);
    if (!request.exitPrevented()) {
        m_exiting = true;
        QCoreApplication::exit(0);
    }
}

// ---- window requests from the host ------------------------------------------------------

Result<bool> QtBackend::isVisible(std::string_view label) {
    return settle(runOnUi([&]() -> Result<bool> {
        if (auto* w = find(label)) return w->isVisible();
        return noWindow(label);
    }));
}

Result<bool> QtBackend::isMinimized(std::string_view label) {
    return settle(runOnUi([&]() -> Result<bool> {
        if (auto* w = find(label)) return w->isMinimized();
        return noWindow(label);
    }));
}

Result<void> QtBackend::show(std::string_view label) {
    return settle(runOnUi([&]() -> Result<void> {
        auto* w = find(label);
        if (!w) return noWindow(label);
        w->show();
        return {};
    }));
}

Result<void> QtBackend::unminimize(std::string_view label) {
    return settle(runOnUi([&]() -> Result<void> {
        auto* w = find(label);
        if (!w) return noWindow(label);
        if (w->isMinimized()) w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        return {};
    }));
}

Result<void> QtBackend::setFocus(std::string_view label) {
    return settle(runOnUi([&]() -> Result<void> {
        auto* w = find(label);
        if (!w) return noWindow(label);
        raiseAndFocus(*w);
        return {};
    }));
}

Result<void> QtBackend::requestClose(std::string_view label) {
    return settle(runOnUi([&]() -> Result<void> {
        auto* w = find(label);
        if (!w) return noWindow(label);
        w->close();
        return {};
    }));
}

Result<void> QtBackend::destroy(std::string_view label) {
    return settle(runOnUi([&]() -> Result<void> {
        auto* w = find(label);
        if (!w) return noWindow(label);
        w->destroyWindow();
        return {};
    }));
}

void QtBackend::deliver(std::string_view event, const Json& payload, std::string_view target) {
    const std::string name(event);
    if (!target.empty()) {
        if (auto* w = find(target)) w->deliver(name, payload);
        return;
    }
    for (const auto& [label, w] : m_windows) w->deliver(name, payload);
}

Result<void> QtBackend::emit(std::string_view event, const Json& payload, std::string_view target) {
    return settle(runOnUi([&]() -> Result<void> {
        deliver(event, payload, target);
        return {};
    }));
}

Json monitorJson(const QScreen& screen) {
    const QRect g = physicalGeometry(screen);
    return Json{{"name", screen.name().toStdString()},
                {"position", {{"x", g.x()}, {"y", g.y()}}},
                {"size", {{"width", g.width()}, {"height", g.height()}}},
                {"scaleFactor", screen.devicePixelRatio()}};
}

std::vector<MonitorInfo> QtBackend::monitors() {
    return runOnUi([this] {
               std::vector<MonitorInfo> list;
               for (QScreen* screen : m_monitorScreens.standing()) {
                   const Json j = monitorJson(*screen);
                   list.push_back({j["name"], j["position"]["x"], j["position"]["y"], j["size"]["width"],
                                   j["size"]["height"], j["scaleFactor"]});
               }
               return list;
           })
        .value_or(std::vector<MonitorInfo>{});
}

// ---- exit and restart -------------------------------------------------------------------

void QtBackend::exit(int code) {
    postToUi([this, code] {
        if (m_exiting) return;
        RunEvent request;
        request.kind = RunEvent::Kind::ExitRequested;
        request.exitCode = code;
        sendRunEvent(request);  // an exit with a code is not prevented
        m_exiting = true;
        m_exitCode = code;
        QCoreApplication::exit(code);
    });
}

void QtBackend::setRestartCommand(std::string executable, std::vector<std::string> arguments) {
    m_restartExecutable = std::move(executable);
    m_restartArguments = std::move(arguments);
}

Result<void> QtBackend::restart() {
    // The exec comes after the windows are gone, too late to report to the caller: the
    // system's refusal is asked first, while the program can still go on.
    if (auto tried = trial_exec(m_restartExecutable, m_restartArguments); !tried) return tried;
    postToUi([this] { m_restart = true; });
    exit(0);
    return {};
}

void QtBackend::closeAll() {
    m_exiting = true;
    const auto windows = m_windows;
    for (const auto& [label, w] : windows) delete w;
    m_windows.clear();
}

void QtBackend::releaseProfiles() {
    for (auto& [key, profile] : m_profiles) delete profile;
    m_profiles.clear();
}

void QtBackend::releasePlugins() {
    // Services end in the reverse order of their start.
    while (!m_plugins.empty()) m_plugins.pop_back();
}

// ---- commands ---------------------------------------------------------------------------

void QtBackend::dispatch(AppWindow& from, int id, const QString& command, const QString& argsJson) {
    if (id == 0 && command == QLatin1String("fw:document")) {
        from.newDocument();
        return;
    }
    QPointer<AppWindow> target(&from);
    const unsigned generation = from.generation();
    Responder responder([target, generation, id](bool ok, const Json& value) {
        postToUi([target, generation, id, ok, value] {
            if (target) target->reply(generation, id, ok, value);
        });
    });
    CommandCall call{command.toStdString(), Json::object(), from.label(), m_handle, responder};

    Json args = Json::parse(argsJson.toStdString(), nullptr, false);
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

void QtBackend::route(AppWindow& from, CommandCall& call) {
    const Responder& responder = call.responder;
    constexpr std::string_view prefix = "plugin:";
    std::string_view name = call.command;
    if (name.substr(0, prefix.size()) == prefix) {
        const bool ownOrigin = isOwnOrigin(from.view()->page()->url());
        if (auto denied = m_context.acl.checkCommand(name, from.label(), ownOrigin)) {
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
        for (auto& plugin : m_plugins) {
            if (plugin->name() != service) continue;
            CommandCall pluginCall = call;
            pluginCall.command = op;
            if (plugin->handle(pluginCall)) return;
        }
        responder.reject(commandNotFound(full));
        return;
    }
    // The program's own commands are open to every window of ours.
    if (!isOwnOrigin(from.view()->page()->url())) {
        responder.reject("Command " + call.command + " not allowed on this page");
        return;
    }
    if (!(m_invoke && m_invoke(call))) responder.reject(commandNotFound(call.command));
}

}  // namespace fw::detail
