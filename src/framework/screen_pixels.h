#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "framework/fullscreen_check.h"

namespace fw {

// A point on the virtual desktop.
struct ScreenPoint {
    int x = 0;
    int y = 0;

    bool operator==(const ScreenPoint&) const = default;
};

// A screen as the toolkit lays it out for a scaled desktop: its area in device-independent
// pixels and its scale factor. The toolkit keeps each screen's top-left corner at the numbers
// of its device pixels and scales only what lies right of and below it, by that screen's own
// factor: at 125 %, a 4K screen at (0, 0) and a Full HD one at (3840, 0) are (0, 0) 3072 × 1728
// and (3840, 0) 1536 × 864, with a gap between them. A point or area therefore goes from one
// kind of pixel to the other only through the screen it lies on.
struct ScaledScreen {
    ScreenRect logical;
    double factor = 1.0;
};

// The screen's area in device pixels (the X server's, which monitors are reported in).
ScreenRect deviceArea(const ScaledScreen& screen);

// A point from device pixels to the toolkit's device-independent ones, and back, measured
// from `screen`'s corner at its factor.
ScreenPoint toLogical(ScreenPoint device, const ScaledScreen& screen);
ScreenPoint toDevice(ScreenPoint logical, const ScaledScreen& screen);

// The first of `screens` whose device area holds the point; nullopt when none does.
std::optional<std::size_t> screenAtDevicePoint(ScreenPoint device, const std::vector<ScaledScreen>& screens);

// The point in device pixels for a place given as device pixels divided by the factor of the
// monitor it lies on (a position in "logical" units of a page): the first of `screens` that
// holds the point once multiplied by its own factor; nullopt when none does.
std::optional<ScreenPoint> deviceFromMonitorUnits(double x, double y, const std::vector<ScaledScreen>& screens);

}  // namespace fw
