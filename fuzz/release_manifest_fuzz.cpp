// Feeds arbitrary bodies to the reader of the release server's answer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "update/release_check.h"
#include "update/semver.h"

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

constexpr std::string_view kRunning = "1.2.0";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    update::HttpResponse response;
    response.status = 200;
    response.body.assign(reinterpret_cast<const char*>(data), size);
    response.url = "https://updates.vadrel.example/pralvedor/latest.json";

    auto answer = update::update_from_response(response, kRunning);
    if (!answer) {
        require(!answer.error().empty());
        return 0;
    }
    if (!answer->has_value()) return 0;

    // An update is offered only above the running version, and carries its own fields.
    const fw::Json& offer = **answer;
    require(offer.is_object() && offer["currentVersion"] == kRunning);
    require(offer["version"].is_string());
    const auto offered = update::parse_semver(offer["version"].get<std::string>());
    const auto running = update::parse_semver(kRunning);
    require(offered && running && update::compare_semver(*offered, *running) > 0);
    require(offer["date"].is_null() || offer["date"].is_string());
    require(offer["body"].is_null() || offer["body"].is_string());
    require(offer["rawJson"].is_object());
    (void)offer.dump(-1, ' ', false, fw::Json::error_handler_t::replace);
    return 0;
}
