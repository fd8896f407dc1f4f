#pragma once

class QWindow;

namespace fw::detail::x11 {

// Keeps the window out of the task bar through the window manager's state list. Does
// nothing outside X11.
void setSkipTaskbar(QWindow& window, bool skip);

}  // namespace fw::detail::x11
