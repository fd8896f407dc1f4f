#include "updater_service.h"

#include <chrono>
#include <cmath>

#include "framework/runtime.h"

namespace update {

using fw::argumentError;
using fw::numberArg;
using fw::stringArg;

fw::Result<void> UpdaterService::start(const fw::AppHandle& app) {
    if (m_settings) return {};
    if (const auto* context = app.context()) m_settings = release_check_settings(context->config);
    return {};
}

bool UpdaterService::handle(fw::CommandCall& call) {
    if (call.command != "check") return false;  // the framework's own download and install are not offered

    ReleaseCheckSettings settings = m_settings.value_or(ReleaseCheckSettings{});
    if (call.args.contains("target") && !call.args["target"].is_null()) {
        // Every platform entry stays in rawJson; the page picks its own.
        if (auto target = stringArg(call, "target"); !target) {
            call.responder.reject(target.error());
            return true;
        }
    }
    if (call.args.contains("timeout") && !call.args["timeout"].is_null()) {
        auto timeout = numberArg(call, "timeout");
        if (!timeout || !std::isfinite(*timeout) || *timeout < 0) {
            call.responder.reject(timeout ? argumentError(call.command, "timeout", "expected milliseconds, not negative")
                                          : timeout.error());
            return true;
        }
        // A time-out of 0 would mean none to the client; the smallest real one is 1 ms.
        settings.http.timeout = std::chrono::milliseconds(std::max<long long>(1, std::llround(*timeout)));
    }

    fw::runtime::spawnCommand(call, [settings = std::move(settings)](const fw::CommandCall& call) {
        auto answer = check_for_release(settings);
        if (!answer) return call.responder.reject(answer.error());
        call.responder.resolve(answer->has_value() ? **answer : fw::Json(nullptr));
    });
    return true;
}

}  // namespace update
