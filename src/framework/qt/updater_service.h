#pragma once

#include <optional>

#include "framework/plugin.h"
#include "update/release_check.h"

namespace fw {

// The service "updater": `check` {target?, timeout? (ms)} fetches the release manifest
// and answers null or the offered update {currentVersion, version, date, body, rawJson}.
// Its release address and version come from the running application's configuration,
// or from the constructor (tests point it at a local server).
class UpdaterService final : public Plugin {
public:
    UpdaterService() = default;
    explicit UpdaterService(update::ReleaseCheckSettings settings) : m_settings(std::move(settings)) {}

    std::string_view name() const override { return "updater"; }
    Result<void> start(const AppHandle& app) override;
    bool handle(CommandCall& call) override;

private:
    std::optional<update::ReleaseCheckSettings> m_settings;
};

}  // namespace fw
