#include "frame_request.h"

namespace fw::detail {

FrameRequest frameRequest(FrameGravity hinted, QPoint asked, const QMargins& margins, QPoint frameNow) {
    const QPoint toClient(margins.left(), margins.top());
    const FrameRequest byFrame{FrameGravity::NorthWest, asked};
    const FrameRequest byClient{FrameGravity::Static, asked + toClient};
    const QPoint clientNow = frameNow + toClient;
    // The frame's corner named by the frame's corner, or the client's by the client's, is
    // the window already in place: only the crossed pair can be mistaken for no move.
    if (hinted == FrameGravity::NorthWest) return byFrame.point == clientNow ? byClient : byFrame;
    return byClient.point == frameNow ? byFrame : byClient;
}

}  // namespace fw::detail
