#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app_handle.h"
#include "command.h"
#include "context.h"
#include "plugin.h"
#include "result.h"

namespace fw {

// Events of the running loop, handed to the run-event handler on the main thread.
struct RunEvent {
    enum class Kind { Ready, ExitRequested, WindowDestroyed, WindowEvent, MenuEvent, Exit };
    Kind kind = Kind::Ready;
    std::optional<int> exitCode;  // ExitRequested: std::nullopt when no window is left
    std::string window;           // window events: the label
    std::string name;             // window and menu events: what happened / the item id

    void preventExit() { m_prevented = true; }
    bool exitPrevented() const { return m_prevented; }

private:
    bool m_prevented = false;
};

using SetupHook = std::function<Result<void>(const AppHandle&)>;
using RunEventHandler = std::function<void(const AppHandle&, RunEvent&)>;

class Application;

class Builder {
public:
    Builder();
    ~Builder();
    Builder(Builder&&) noexcept;

    Builder& plugin(std::unique_ptr<Plugin> plugin);
    template <class T>
    Builder& manage(std::shared_ptr<T> state) {
        addState(typeid(T), std::static_pointer_cast<void>(std::move(state)));
        return *this;
    }
    Builder& invokeHandler(InvokeHandler handler);
    Builder& setup(SetupHook hook);

    // Creates the UI toolkit, starts the services in order and prepares the windows.
    Result<Application> build(AppContext context, int argc, char** argv);

private:
    void addState(std::type_index type, std::shared_ptr<void> state);
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

class Application {
public:
    Application(Application&&) noexcept;
    ~Application();

    const AppHandle& handle() const;

    // Runs the event loop, then ends the process with the loop's exit code.
    [[noreturn]] void run(RunEventHandler handler);

private:
    friend class Builder;
    struct Impl;
    explicit Application(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

}  // namespace fw
