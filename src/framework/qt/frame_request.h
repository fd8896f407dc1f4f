#pragma once

#include <QMargins>
#include <QPoint>

namespace fw::detail {

// How a request to the window manager names the point where the window goes: the frame's
// top-left corner (north-west gravity) or the client area's (static gravity).
enum class FrameGravity { NorthWest, Static };

struct FrameRequest {
    FrameGravity gravity;
    QPoint point;
};

// The request that puts the frame's corner at `asked`, the frame having `margins` and its
// corner now at `frameNow`. It names the point by the gravity the window's size hints carry
// (`hinted`), so that a manager that keeps the place by that gravity keeps it when it next
// reads the hints; unless, with the frame not at `asked` yet, that point is one of the
// window's corners now: a manager that holds a place as the numbers of one corner and
// compares a request's numbers with them, whatever gravity named either (openbox), takes
// such a request for no move. The other form is then free of both corners, since the
// margins are not empty.
FrameRequest frameRequest(FrameGravity hinted, QPoint asked, const QMargins& margins, QPoint frameNow);

}  // namespace fw::detail
