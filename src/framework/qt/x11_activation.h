#pragma once

#include <cstdint>
#include <string_view>

class QWindow;

namespace fw::detail::x11 {

// Asks the window manager to raise and focus the window on behalf of the user action at
// X server time `time`, so that its focus-stealing check weighs that action, not the last
// event this program saw. False outside X11 or without a window manager that takes the
// request; the caller then asks the toolkit.
bool activateAsOf(QWindow& window, std::uint32_t time);

// Tells the launcher that the launch with this startup id is done: its busy cursor and
// task-bar entry go away. Does nothing outside X11.
void completeStartup(std::string_view startupId);

}  // namespace fw::detail::x11
