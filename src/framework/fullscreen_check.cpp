#include "fullscreen_check.h"

#include <cstdlib>

namespace fw {

namespace {

bool fills(const ScreenRect& actual, const ScreenRect& monitor) {
    const auto near = [](int a, int b) { return std::abs(a - b) <= 1; };
    return near(actual.x, monitor.x) && near(actual.y, monitor.y) && near(actual.width, monitor.width) &&
           near(actual.height, monitor.height);
}

}  // namespace

FullscreenStep nextFullscreenStep(const ScreenRect& actual, const ScreenRect& monitor, int attempts, bool frameless) {
    if (fills(actual, monitor)) return FullscreenStep::Done;
    if (attempts < 2) return FullscreenStep::AskAgain;
    return frameless ? FullscreenStep::LeaveTheManager : FullscreenStep::GiveUp;
}

}  // namespace fw
