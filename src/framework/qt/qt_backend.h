#pragma once

#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/application.h"
#include "framework/context.h"
#include "monitor_screens.h"

class QWebEngineProfile;
class QScreen;

namespace fw::detail {

class AppWindow;
class SchemeHandler;

// The Qt backend: the window registry, the web-view profiles, the command dispatcher with
// its permission check, events, and the exit rules. Lives on the UI thread; the Backend
// methods may be called from any thread and run their work there.
class QtBackend : public QObject, public Backend {
    Q_OBJECT
public:
    QtBackend(AppContext context, std::vector<std::unique_ptr<Plugin>> plugins, InvokeHandler invoke);
    ~QtBackend() override;

    void setHandle(AppHandle handle) { m_handle = std::move(handle); }
    const AppHandle& handle() const { return m_handle; }
    const AppContext& context() const { return m_context; }
    Result<void> startPlugins();
    void setRunEventHandler(RunEventHandler handler) { m_runHandler = std::move(handler); }
    // What a restart starts: the executable's path as it was at start and the arguments.
    void setRestartCommand(std::string executable, std::vector<std::string> arguments);
    void ready();

    // Backend
    bool hasWindow(std::string_view label) override;
    std::vector<std::string> windowLabels() override;
    Result<void> createWindow(const WindowSpec& spec) override;
    Result<bool> isVisible(std::string_view label) override;
    Result<bool> isMinimized(std::string_view label) override;
    Result<void> show(std::string_view label) override;
    Result<void> unminimize(std::string_view label) override;
    Result<void> setFocus(std::string_view label) override;
    Result<void> requestClose(std::string_view label) override;
    Result<void> destroy(std::string_view label) override;
    Result<void> emit(std::string_view event, const Json& payload, std::string_view target) override;
    std::vector<MonitorInfo> monitors() override;
    void exit(int code) override;
    Result<void> restart() override;

    // UI thread only.
    void dispatch(AppWindow& from, int id, const QString& command, const QString& argsJson);
    void windowDestroyed(const std::string& label);
    AppWindow* find(std::string_view label) const;
    QWebEngineProfile* profileFor(const std::optional<std::string>& dataDirectory);
    // The screens as monitors, mirrored ones as one.
    MonitorScreens& monitorScreens() { return m_monitorScreens; }
    Result<void> createWindowOnUi(const WindowSpec& spec);
    void deliver(std::string_view event, const Json& payload, std::string_view target);
    void closeAll();
    void releaseProfiles();
    void releasePlugins();

    bool restartRequested() const { return m_restart; }
    int exitCode() const { return m_exitCode; }

private:
    void route(AppWindow& from, CommandCall& call);
    bool handleCore(CommandCall& call, std::string_view service, std::string_view command);
    void sendRunEvent(RunEvent& event);

    AppContext m_context;
    std::vector<std::unique_ptr<Plugin>> m_plugins;
    InvokeHandler m_invoke;
    RunEventHandler m_runHandler;
    AppHandle m_handle;
    std::map<std::string, AppWindow*, std::less<>> m_windows;
    std::map<std::string, QWebEngineProfile*> m_profiles;
    SchemeHandler* m_scheme = nullptr;
    MonitorScreens m_monitorScreens;
    bool m_exiting = false;
    bool m_restart = false;
    std::string m_restartExecutable;
    std::vector<std::string> m_restartArguments;
    int m_exitCode = 0;
};

Json monitorJson(const QScreen& screen);

}  // namespace fw::detail
