#include "startup_notification.h"

#include <limits>

namespace fw {

std::optional<std::uint32_t> startupIdTime(std::string_view startupId) {
    constexpr std::string_view marker = "_TIME";
    const auto at = startupId.rfind(marker);
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view digits = startupId.substr(at + marker.size());
    if (digits.empty()) return std::nullopt;
    std::uint64_t time = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        time = time * 10 + static_cast<std::uint64_t>(c - '0');
        if (time > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    }
    if (time == 0) return std::nullopt;  // CurrentTime: it would defeat the window manager's check
    return static_cast<std::uint32_t>(time);
}

std::string startupRemoveMessage(std::string_view startupId) {
    std::string message = "remove: ID=\"";
    for (const char c : startupId) {
        if (c == '"' || c == '\\') message.push_back('\\');
        message.push_back(c);
    }
    message.push_back('"');
    return message;
}

}  // namespace fw
