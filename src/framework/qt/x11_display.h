#pragma once

namespace fw::detail::x11 {

// Whether the X display that $DISPLAY names takes a connection now, its authorization
// included: under a Wayland session, whether Xwayland is there for this program.
bool displayReachable();

}  // namespace fw::detail::x11
