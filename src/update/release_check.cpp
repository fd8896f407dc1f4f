#include "release_check.h"

#include "semver.h"

namespace update {

ReleaseCheckSettings release_check_settings(const fw::AppConfig& config) {
    ReleaseCheckSettings settings;
    settings.currentVersion = config.version;
    const auto updater = config.plugins.find("updater");
    if (updater != config.plugins.end() && updater->is_object()) {
        const auto endpoints = updater->find("endpoints");
        if (endpoints != updater->end() && endpoints->is_array())
            for (const auto& e : *endpoints)
                if (e.is_string()) settings.endpoints.push_back(e.get<std::string>());
    }
    return settings;
}

fw::Result<std::optional<fw::Json>> update_from_response(const HttpResponse& response, std::string_view currentVersion) {
    if (response.status == 204) return std::optional<fw::Json>();
    if (response.status < 200 || response.status > 299) return fw::error(std::string(kNoValidReleaseJson));

    fw::Json manifest = fw::Json::parse(response.body, nullptr, false);
    if (manifest.is_discarded()) return fw::error("error decoding response body");
    if (!manifest.is_object() || !manifest.contains("version") || !manifest["version"].is_string())
        return fw::error("the release JSON has no version text");
    const std::string offered = manifest["version"].get<std::string>();
    const auto offeredVersion = parse_semver(offered);
    if (!offeredVersion) return fw::error("the release version is not a semantic version: " + offered);
    const auto runningVersion = parse_semver(currentVersion);
    if (!runningVersion)
        return fw::error("the running version is not a semantic version: " + std::string(currentVersion));
    if (compare_semver(*offeredVersion, *runningVersion) <= 0) return std::optional<fw::Json>();

    auto textOrNull = [&manifest](const char* key) {
        const auto it = manifest.find(key);
        return (it != manifest.end() && it->is_string()) ? *it : fw::Json(nullptr);
    };
    fw::Json update = fw::Json::object();
    update["currentVersion"] = std::string(currentVersion);
    update["version"] = offered;
    update["date"] = textOrNull("pub_date");
    update["body"] = textOrNull("notes");
    update["rawJson"] = manifest;
    return std::optional<fw::Json>(std::move(update));
}

fw::Result<std::optional<fw::Json>> check_for_release(const ReleaseCheckSettings& settings) {
    if (settings.endpoints.empty()) return fw::error("the updater has no release address");
    fw::Result<std::optional<fw::Json>> last = fw::error(std::string(kNoValidReleaseJson));
    for (const auto& endpoint : settings.endpoints) {
        auto response = http_get(endpoint, settings.http);
        if (!response) {
            last = fw::error(response.error());
            continue;
        }
        last = update_from_response(*response, settings.currentVersion);
        if (last) return last;
    }
    return last;
}

}  // namespace update
