#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// What the session tells the toolkit about the window system to run on.
struct SessionFacts {
    std::optional<std::string> qpaPlatform = std::nullopt;     // QT_QPA_PLATFORM
    std::optional<std::string> waylandDisplay = std::nullopt;  // WAYLAND_DISPLAY
    std::optional<std::string> sessionType = std::nullopt;     // XDG_SESSION_TYPE
    bool platformArgument = false;              // -platform NAME on the command line
};

// Where the program runs. The window rules it keeps (the projection window's place and
// focus, the main window's place, a further launch's focus) are X11's; on Wayland they are
// the compositor's.
enum class PlatformChoice {
    Toolkit,      // not a Wayland session, or the user named a platform: as the toolkit chooses
    X11,          // a Wayland session whose X display (Xwayland) answers: on X11 all the same
    WaylandOnly,  // a Wayland session without a reachable X display: on Wayland
};

// The toolkit (Qt 6.4) tries Wayland first when WAYLAND_DISPLAY is set, even empty, or the
// session type is exactly "wayland", unless QT_QPA_PLATFORM is set and not empty or the
// command line names a platform. `xDisplayReachable` is asked only in that case.
PlatformChoice choosePlatform(const SessionFacts& facts, const std::function<bool()>& xDisplayReachable);

// Whether the toolkit's arguments name a platform ("-platform NAME" or "--platform NAME");
// `arguments` holds the program path first.
bool namesPlatform(const std::vector<std::string_view>& arguments);

}  // namespace fw
