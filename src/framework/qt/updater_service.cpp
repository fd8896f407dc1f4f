#include "updater_service.h"

#include <chrono>
#include <cmath>

#include "framework/runtime.h"
#include "qt_backend.h"

namespace fw {

Result<void> UpdaterService::start(const AppHandle& app) {
    if (m_settings) return {};
    if (const auto* backend = dynamic_cast<const detail::QtBackend*>(app.backend()))
        m_settings = update::release_check_settings(backend->context().config);
    return {};
}

bool UpdaterService::handle(CommandCall& call) {
    if (call.command != "check") return false;  // the framework's own download and install are not offered

    update::ReleaseCheckSettings settings = m_settings.value_or(update::ReleaseCheckSettings{});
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

    runtime::spawn([settings = std::move(settings), responder = call.responder] {
        auto answer = update::check_for_release(settings);
        if (!answer) return responder.reject(answer.error());
        responder.resolve(answer->has_value() ? **answer : Json(nullptr));
    });
    return true;
}

}  // namespace fw
