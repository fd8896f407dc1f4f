#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

#include <optional>
#include <string>
#include <vector>

#include "framework/screen_pixels.h"

class QScreen;

namespace fw::detail {

// The system's screens as the program's monitors. X lists each output of a mirrored display
// as a screen of its own, at the same place; screens whose areas begin at the same point are
// one monitor here, and one of them stands for it (see foldMirroredOutputs). Every window
// command that lists, finds or places on a monitor goes through this. UI thread only.
class MonitorScreens {
public:
    // The screens that stand for the monitors, in the system's order.
    QList<QScreen*> standing();
    // The screen that stands for the monitor `screen` is part of; nullptr for nullptr.
    QScreen* standingFor(QScreen* screen);
    // The screen that stands for the monitor whose area (any of its screens') holds the
    // point, in device-independent pixels; nullptr when none does.
    QScreen* at(QPoint point);
    // The screen that stands for the monitor whose device area (any of its screens') holds
    // the point, in device pixels; nullptr when none does.
    QScreen* atDevicePoint(QPoint device);
    // The screen that stands for the primary monitor, or nullptr.
    QScreen* primary();

private:
    struct Monitor {
        QScreen* standing;
        QList<QScreen*> screens;
    };
    std::vector<Monitor> look();

    std::vector<std::string> m_stood;  // names of the screens that stood for monitors at the last look
};

// The screen as the toolkit has scaled it (see ScaledScreen).
ScaledScreen scaledScreen(const QScreen& screen);

// A screen's area in physical (device) pixels, as monitors are reported: its corner where the
// toolkit keeps it, its size times the screen's own scale.
QRect physicalGeometry(const QScreen& screen);

// A point from device pixels to the toolkit's device-independent ones on `screen`, and back.
QPoint toLogical(QPoint device, const QScreen& screen);
QPoint toDevice(QPoint logical, const QScreen& screen);

// A place given in a page's logical units (device pixels divided by the factor of the monitor
// it lies on) in device pixels; nullopt when it lies on no screen.
std::optional<QPoint> deviceFromMonitorUnits(QPointF place);

}  // namespace fw::detail
