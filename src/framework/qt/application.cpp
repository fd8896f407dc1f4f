#include "framework/application.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "app_window.h"
#include "menu_service.h"
#include "qt_backend.h"
#include "qt_windows.h"
#include "scheme_handler.h"
#include "signal_bridge.h"
#include "toolkit_arguments.h"
#include "toolkit_translations.h"

namespace fw {

struct Builder::Impl {
    std::vector<std::unique_ptr<Plugin>> plugins;
    std::shared_ptr<detail::StateStore> states = std::make_shared<detail::StateStore>();
    InvokeHandler invoke;
    SetupHook setup;
};

struct Application::Impl {
    std::unique_ptr<detail::ToolkitArguments> toolkitArguments;  // outlives the QApplication
    std::unique_ptr<QApplication> qapp;
    std::shared_ptr<detail::QtBackend> backend;
    SetupHook setup;
    std::vector<std::string> arguments;
    std::string executable;  // as it was at start: a self-update renames the running file
};

Builder::Builder() : m_impl(std::make_unique<Impl>()) {}
Builder::~Builder() = default;
Builder::Builder(Builder&&) noexcept = default;

Builder& Builder::plugin(std::unique_ptr<Plugin> plugin) {
    m_impl->plugins.push_back(std::move(plugin));
    return *this;
}

void Builder::addState(std::type_index type, std::shared_ptr<void> state) {
    m_impl->states->items.emplace_back(type, std::move(state));
}

Builder& Builder::invokeHandler(InvokeHandler handler) {
    m_impl->invoke = std::move(handler);
    return *this;
}

Builder& Builder::setup(SetupHook hook) {
    m_impl->setup = std::move(hook);
    return *this;
}

Result<Application> Builder::build(AppContext context, int argc, char** argv) {
    // The scheme must be known before anything of the web engine exists.
    detail::SchemeHandler::registerScheme();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    auto impl = std::make_unique<Application::Impl>();
    for (int i = 0; i < argc; ++i) impl->arguments.emplace_back(argv[i]);
    impl->toolkitArguments = std::make_unique<detail::ToolkitArguments>(argc, argv);
    impl->qapp = std::make_unique<QApplication>(impl->toolkitArguments->argc(), impl->toolkitArguments->argv());
    impl->executable = QCoreApplication::applicationFilePath().toStdString();
    QApplication::setQuitOnLastWindowClosed(false);
    // The toolkit's own texts (file and colour dialogs, standard buttons) in the program's language.
    if (!context.config.uiLanguage.empty())
        detail::installToolkitTranslations(context.config.uiLanguage, impl->qapp.get());
    QApplication::setApplicationName(QString::fromStdString(context.config.mainBinaryName));
    QApplication::setOrganizationName(QStringLiteral("Vadrel"));
    QApplication::setApplicationVersion(QString::fromStdString(context.config.version));
    // No display name: the toolkit adds one to every window's title (" — " and the name on
    // X11 and Wayland), and a window's title is what the configuration or the page gives it.
    QGuiApplication::setDesktopFileName(QString::fromStdString(context.config.mainBinaryName));
    if (context.defaultWindowIcon) {
        QImage icon;
        if (icon.loadFromData(reinterpret_cast<const uchar*>(context.defaultWindowIcon->data()),
                              static_cast<int>(context.defaultWindowIcon->size()), "PNG"))
            QApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon)));
    }

    // The menu is one of the framework's own services, after those the host registered.
    m_impl->plugins.push_back(std::make_unique<detail::MenuService>());
    impl->backend = std::make_shared<detail::QtBackend>(std::move(context), std::move(m_impl->plugins),
                                                        std::move(m_impl->invoke));
    auto windows = std::make_shared<detail::QtWindows>();
    windows->find = [backend = impl->backend.get()](std::string_view label) -> QMainWindow* {
        return backend->find(label);
    };
    addState(typeid(detail::QtWindows), windows);
    impl->backend->setHandle(AppHandle(impl->backend, m_impl->states));
    impl->backend->setRestartCommand(impl->executable, impl->arguments);
    impl->setup = std::move(m_impl->setup);
    if (auto started = impl->backend->startPlugins(); !started) return error(started.error());
    return Application(std::move(impl));
}

Application::Application(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
Application::Application(Application&&) noexcept = default;
Application::~Application() = default;

const AppHandle& Application::handle() const { return m_impl->backend->handle(); }

void Application::run(RunEventHandler handler) {
    auto& backend = *m_impl->backend;
    backend.setRunEventHandler(std::move(handler));

    detail::SignalBridge signalBridge([&backend](int) {
        // Close the main window the way its close button would; without one, end.
        if (backend.find("main")) backend.requestClose("main").ok();
        else backend.exit(0);
    });

    QTimer::singleShot(0, [this, &backend] {
        if (m_impl->setup) {
            if (auto r = m_impl->setup(backend.handle()); !r) {
                std::fprintf(stderr, "error while running the application's setup: %s\n", r.error().c_str());
                std::fflush(stderr);
                std::_Exit(101);
            }
        }
        backend.ready();
    });

    int code = QApplication::exec();
    if (backend.exitCode() != 0) code = backend.exitCode();

    // Orderly end: pages before their profiles, so local storage reaches the disk.
    backend.closeAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    backend.releaseProfiles();
    backend.releasePlugins();
    const bool restart = backend.restartRequested();
    m_impl->backend.reset();
    m_impl->qapp.reset();

    if (restart) {
        std::vector<char*> argv;
        for (auto& a : m_impl->arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(m_impl->executable.c_str(), argv.data());
        // The trial before the windows closed went through, so this is rare (the file
        // changed since); nothing is left to answer, and the program cannot go on.
        const int code = errno;
        std::fprintf(stderr, "restart failed: %s (os error %d)\n", std::strerror(code), code);
        std::fflush(nullptr);
        std::exit(101);
    }
    std::fflush(nullptr);
    std::exit(code);
}

}  // namespace fw
