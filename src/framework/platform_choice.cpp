#include "platform_choice.h"

namespace fw {

PlatformChoice choosePlatform(const SessionFacts& facts, const std::function<bool()>& xDisplayReachable) {
    const bool platformNamed = (facts.qpaPlatform && !facts.qpaPlatform->empty()) || facts.platformArgument;
    const bool waylandFirst = facts.waylandDisplay.has_value() || facts.sessionType == "wayland";
    if (platformNamed || !waylandFirst) return PlatformChoice::Toolkit;
    return xDisplayReachable() ? PlatformChoice::X11 : PlatformChoice::WaylandOnly;
}

bool namesPlatform(const std::vector<std::string_view>& arguments) {
    for (std::size_t i = 1; i + 1 < arguments.size(); ++i)
        if (arguments[i] == "-platform" || arguments[i] == "--platform") return true;
    return false;
}

}  // namespace fw
