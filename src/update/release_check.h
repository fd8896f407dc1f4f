#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/config.h"
#include "framework/json.h"
#include "framework/result.h"
#include "http_client.h"

namespace update {

// Where and against what the updater looks for a newer release.
struct ReleaseCheckSettings {
    std::vector<std::string> endpoints;  // release-manifest addresses, tried in order
    std::string currentVersion;
    HttpSettings http;
};

// The settings of the running application: the "updater" service's `endpoints` and the
// application's version.
ReleaseCheckSettings release_check_settings(const fw::AppConfig& config);

// Texts of a check that fails on the server's answer.
inline constexpr std::string_view kNoValidReleaseJson = "Could not fetch a valid release JSON from the remote";

// The answer for one response of the release server: none for 204 or a version not above
// the running one; the update object {currentVersion, version, date, body, rawJson} for a
// newer one; otherwise a failure text.
fw::Result<std::optional<fw::Json>> update_from_response(const HttpResponse& response, std::string_view currentVersion);

// Fetches the manifest (each endpoint until one answers) and decides. Blocking.
fw::Result<std::optional<fw::Json>> check_for_release(const ReleaseCheckSettings& settings);

}  // namespace update
