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
    m_scheme = new SchemeHandler(m_context.assets, m_context.byteHandoff, this);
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
    // Every page in the registry is a window this backend built.
    return static_cast<AppWindow*>(m_windows.find(label));
}

template <class F>
auto QtBackend::onWindow(std::string_view label, F f) {
    using R = std::invoke_result_t<F, AppWindow&>;
    using Answer = std::conditional_t<std::is_void_v<R>, Result<void>, Result<R>>;
    return settle(runOnUi([&]() -> Answer {
        auto* w = find(label);
        if (!w) return noWindow(label);
        if constexpr (std::is_void_v<R>) {
            f(*w);
            return {};
        } else {
            return f(*w);
        }
    }));
}

bool QtBackend::hasWindow(std::string_view label) {
    return runOnUi([&] { return find(label) != nullptr; }).value_or(false);
}

std::vector<std::string> QtBackend::windowLabels() {
    return runOnUi([&] { return m_windows.labels(); }).value_or(std::vector<std::string>{});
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
    m_windows.add(*window);
    return {};
}

Result<void> QtBackend::createWindow(const WindowSpec& spec) {
    return settle(runOnUi([&] { return createWindowOnUi(spec); }));
}

void QtBackend::windowDestroyed(const std::string& label) {
    m_windows.remove(label);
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
    return onWindow(label, [](AppWindow& w) { return w.isVisible(); });
}

Result<bool> QtBackend::isMinimized(std::string_view label) {
    return onWindow(label, [](AppWindow& w) { return w.isMinimized(); });
}

Result<void> QtBackend::show(std::string_view label) {
    return onWindow(label, [](AppWindow& w) { w.show(); });
}

Result<void> QtBackend::unminimize(std::string_view label) {
    return onWindow(label, [](AppWindow& w) {
        if (w.isMinimized()) w.setWindowState(w.windowState() & ~Qt::WindowMinimized);
    });
}

Result<void> QtBackend::setFocus(std::string_view label) {
    return onWindow(label, [](AppWindow& w) { raiseAndFocus(w); });
}

Result<void> QtBackend::requestClose(std::string_view label) {
    return onWindow(label, [](AppWindow& w) { w.close(); });
}

Result<void> QtBackend::destroy(std::string_view label) {
    return onWindow(label, [](AppWindow& w) { w.destroyWindow(); });
}

void QtBackend::deliver(std::string_view event, const Json& payload, std::string_view target) {
    m_windows.deliver(event, payload, target);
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
    // Each window leaves the registry as it goes.
    for (Page* page : m_windows.pages()) delete static_cast<AppWindow*>(page);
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
    m_router.call(from, id, command.toStdString(), argsJson.toStdString());
}

}  // namespace fw::detail
