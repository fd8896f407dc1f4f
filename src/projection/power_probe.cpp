#include "power_probe.h"

#include <memory>

#include "framework/runtime.h"
#include "power_parsers.h"
#include "power_supply.h"

namespace projection {

namespace {

// Answers the call once: with the probe's status, or all null when the probe never got to
// answer (it threw, or its task was dropped before it ran).
class ReplyOnce {
public:
    explicit ReplyOnce(fw::Responder responder) : m_responder(std::move(responder)) {}
    ~ReplyOnce() {
        if (!m_responder.replied()) m_responder.resolve(to_json(PowerStatus{}));
    }
    ReplyOnce(const ReplyOnce&) = delete;
    ReplyOnce& operator=(const ReplyOnce&) = delete;

    void resolve(const PowerStatus& status) const { m_responder.resolve(to_json(status)); }

private:
    fw::Responder m_responder;
};

}  // namespace

ProbeSystem live_probe_system() { return ProbeSystem{system_ac_line_status, run_hidden}; }

std::optional<std::string> reg_desktop_value(const ProgramRunner& run, std::string_view name) {
    const auto output = run("reg", {"query", "HKCU\\Control Panel\\Desktop", "/v", std::string(name)});
    if (!output) return std::nullopt;
    return reg_value_from_output(*output, name);
}

std::optional<std::string> reg_desktop_value(std::string_view name) { return reg_desktop_value(run_hidden, name); }

std::optional<std::uint64_t> powercfg_idle_seconds(const ProgramRunner& run, std::optional<bool> battery,
                                                   std::string_view subgroup, std::string_view setting) {
    const auto output = run("powercfg", {"/query", "SCHEME_CURRENT", std::string(subgroup), std::string(setting)});
    if (!output) return std::nullopt;
    return idle_seconds_from_output(*output, battery);
}

std::optional<std::uint64_t> powercfg_idle_seconds(std::optional<bool> battery, std::string_view subgroup,
                                                   std::string_view setting) {
    return powercfg_idle_seconds(run_hidden, battery, subgroup, setting);
}

PowerStatus power_status(const ProbeSystem& system) {
    PowerStatus status;
    status.battery = battery_from_ac_line_status(system.acLineStatus());

    const auto program = reg_desktop_value(system.run, "SCRNSAVE.EXE");
    const auto active = reg_desktop_value(system.run, "ScreenSaveActive");
    if (!program || !active || program->empty() || *active != "1") {
        status.saver = 0;
    } else if (const auto timeout = reg_desktop_value(system.run, "ScreenSaveTimeOut")) {
        status.saver = parse_unsigned_decimal(*timeout);
    }

    status.display = powercfg_idle_seconds(system.run, status.battery, "SUB_VIDEO", "VIDEOIDLE");
    status.sleep = powercfg_idle_seconds(system.run, status.battery, "SUB_SLEEP", "STANDBYIDLE");
    return status;
}

PowerStatus power_status() { return power_status(live_probe_system()); }

void power_check(fw::CommandCall call) { power_check(std::move(call), live_probe_system()); }

void power_check(fw::CommandCall call, ProbeSystem system) {
    auto reply = std::make_shared<ReplyOnce>(call.responder);
    try {
        fw::runtime::spawn([reply = std::move(reply), system = std::move(system)]() mutable {
            // The reply goes out from the blocking pool, so no worker waits for the probe.
            fw::runtime::spawnBlocking([reply = std::move(reply), system = std::move(system)] {
                reply->resolve(power_status(system));
            });
        });
    } catch (...) {
        // Not queued: the reply's last owner is gone and it has answered all null.
    }
}

}  // namespace projection
