#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/app_handle.h"
#include "framework/instance_message.h"
#include "framework/plugin.h"

class QLocalServer;
class QLocalSocket;

namespace fw {

struct SingleInstanceOptions {
    // Part of the local socket's name; the user's id is added to it.
    std::string appId = "vadrel-pralvedor";
    // The whole local name instead of the one built from appId (tests use their own).
    std::optional<std::string> serverName;
    // This launch's argument list (program path first) and working folder; by default the
    // application object's arguments and the current folder.
    std::optional<std::vector<std::string>> args;
    std::optional<std::string> cwd;
    // What this launch's launcher gave it to let the program take the foreground; by default
    // DESKTOP_STARTUP_ID and XDG_ACTIVATION_TOKEN as they were when the service was made,
    // before the toolkit takes the first out of the environment.
    std::optional<std::string> startupId;
    std::optional<std::string> activationToken;
    // Takes the X server time that a launch without a startup id hands over as the time of
    // the user action that made it; by default read from the X server (x11_server_time.h).
    std::function<std::optional<std::uint32_t>()> takeLaunchTime;
    // Ends a further launch once it has handed over; by default the process ends at once.
    std::function<void(int code)> exitProcess;
    int connectTimeoutMs = 2000;
    int ackTimeoutMs = 10000;
    int lockTimeoutMs = 10000;
};

// The single-instance service. Its start decides: when an instance already runs, this
// launch hands its arguments, folder, startup id and activation token over (without a
// startup id, the X server time of its start instead) and ends with exit code 0; otherwise
// it listens for further launches and calls the callback for each, on the main thread,
// while that launch's right to the foreground is granted to the window focus requests
// (see launch_activation.h).
// Both ends talk only to a process of the same user: the running instance drops any other
// connection unanswered, and a launch that finds the name held by another user hands
// nothing over and fails its start, as it does when no acknowledgement comes.
class SingleInstance final : public Plugin {
public:
    using Callback = std::function<void(const AppHandle&, std::vector<std::string> args, std::string cwd)>;

    explicit SingleInstance(Callback callback, SingleInstanceOptions options = {});
    ~SingleInstance() override;

    std::string_view name() const override { return "single-instance"; }
    Result<void> start(const AppHandle& app) override;

    // The local name in use (the server's, or the one a further launch connects to).
    const std::string& serverName() const { return m_serverName; }

private:
    void acceptConnections();
    void serve(QLocalSocket* socket);
    void deliver(const InstanceMessage& message);

    Callback m_callback;
    SingleInstanceOptions m_options;
    std::string m_serverName;
    std::string m_lockPath;
    AppHandle m_app;
    std::unique_ptr<QLocalServer> m_server;
};

namespace detail {

enum class HandOver { Delivered, NoInstance, Failed, ForeignPeer };

// Connects to a running instance and hands the frame over; Delivered once the instance
// acknowledged it.
HandOver handOverToInstance(const std::string& serverName, const std::string& frame,
                            int connectTimeoutMs, int ackTimeoutMs);

}  // namespace detail

}  // namespace fw
