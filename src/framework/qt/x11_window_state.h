#pragma once

#include <QMargins>
#include <QRect>

#include <optional>

class QWindow;

namespace fw::detail::x11 {

// Keeps the window out of the task bar through the window manager's state list. Does
// nothing outside X11.
void setSkipTaskbar(QWindow& window, bool skip);

// Whether the window manager lists `state` (e.g. "_NET_WM_STATE_FULLSCREEN") in the window's
// state list, asked of the X server now. False outside X11.
bool managerStateIncludes(QWindow& window, const char* state);

// Whether the window manager has taken the window on and shows it: its WM_STATE, which only
// the manager sets, is NormalState. False outside X11.
bool managerShows(QWindow& window);

// Whether a window manager still holds the window: its WM_STATE is NormalState or
// IconicState. A manager that lets a window go marks it WithdrawnState or takes the mark
// away, and only after it has given the window back (for instance unmapped it). False
// outside X11.
bool managerHolds(QWindow& window);

// Puts a window that no window manager handles (override-redirect) at `geometry`, in the X
// server's pixels, straight away. Does nothing outside X11.
void placeUnmanaged(QWindow& window, const QRect& geometry);

// Asks the window manager to put the window's frame with its top-left corner at `frame`'s
// corner and to give the client area `frame`'s size, in the X server's pixels, `margins`
// being the frame's extents and `frameNow` the frame's corner now. The point is named as
// `frameRequest` chooses from the gravity the window's size hints carry now. False, with
// nothing sent, outside X11 or when the manager does not take such requests.
bool requestFramePlace(QWindow& window, const QRect& frame, const QMargins& margins, QPoint frameNow);

// Where the window's client area is on the screen now, in the X server's pixels, asked of
// the server: the toolkit's own geometry keeps what it last asked for when the manager
// answers a request without a configure event. Nullopt outside X11.
std::optional<QRect> serverGeometry(QWindow& window);

// The frame the window manager has put around the window (_NET_FRAME_EXTENTS: left, top,
// right, bottom), in the X server's pixels, asked of the server; nullopt outside X11 or when
// the manager has set none.
std::optional<QMargins> frameExtents(QWindow& window);

// Whether a native event of the window (an xcb event) tells that the window manager has
// set the window's frame extents. False outside X11.
bool isFrameExtentsChange(QWindow& window, const void* event);

}  // namespace fw::detail::x11
