#include "screen_pixels.h"

#include <cmath>

namespace fw {

namespace {

int rounded(double v) { return static_cast<int>(std::lround(v)); }

bool holds(const ScreenRect& r, double x, double y) {
    return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
}

}  // namespace

ScreenRect deviceArea(const ScaledScreen& s) {
    return {s.logical.x, s.logical.y, rounded(s.logical.width * s.factor), rounded(s.logical.height * s.factor)};
}

ScreenPoint toLogical(ScreenPoint device, const ScaledScreen& s) {
    return {s.logical.x + rounded((device.x - s.logical.x) / s.factor),
            s.logical.y + rounded((device.y - s.logical.y) / s.factor)};
}

ScreenPoint toDevice(ScreenPoint logical, const ScaledScreen& s) {
    return {s.logical.x + rounded((logical.x - s.logical.x) * s.factor),
            s.logical.y + rounded((logical.y - s.logical.y) * s.factor)};
}

std::optional<std::size_t> screenAtDevicePoint(ScreenPoint device, const std::vector<ScaledScreen>& screens) {
    for (std::size_t i = 0; i < screens.size(); ++i)
        if (holds(deviceArea(screens[i]), device.x, device.y)) return i;
    return std::nullopt;
}

std::optional<ScreenPoint> deviceFromMonitorUnits(double x, double y, const std::vector<ScaledScreen>& screens) {
    for (const ScaledScreen& s : screens) {
        const double dx = x * s.factor;
        const double dy = y * s.factor;
        if (holds(deviceArea(s), dx, dy)) return ScreenPoint{rounded(dx), rounded(dy)};
    }
    return std::nullopt;
}

}  // namespace fw
