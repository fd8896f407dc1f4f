#include "monitor_screens.h"

#include <QGuiApplication>
#include <QScreen>

#include "framework/mirrored_monitors.h"

namespace fw::detail {

namespace {

QRect qrect(const ScreenRect& r) { return {r.x, r.y, r.width, r.height}; }
QPoint qpoint(ScreenPoint p) { return {p.x, p.y}; }
ScreenPoint point(QPoint p) { return {p.x(), p.y()}; }

}  // namespace

ScaledScreen scaledScreen(const QScreen& screen) {
    const QRect g = screen.geometry();
    return {{g.x(), g.y(), g.width(), g.height()}, screen.devicePixelRatio()};
}

QRect physicalGeometry(const QScreen& screen) { return qrect(deviceArea(scaledScreen(screen))); }

QPoint toLogical(QPoint device, const QScreen& screen) {
    return qpoint(fw::toLogical(point(device), scaledScreen(screen)));
}

QPoint toDevice(QPoint logical, const QScreen& screen) {
    return qpoint(fw::toDevice(point(logical), scaledScreen(screen)));
}

std::optional<QPoint> deviceFromMonitorUnits(QPointF place) {
    std::vector<ScaledScreen> screens;
    for (const QScreen* s : QGuiApplication::screens()) screens.push_back(scaledScreen(*s));
    const auto device = fw::deviceFromMonitorUnits(place.x(), place.y(), screens);
    if (!device) return std::nullopt;
    return qpoint(*device);
}

std::vector<MonitorScreens::Monitor> MonitorScreens::look() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    const QScreen* primary = QGuiApplication::primaryScreen();
    std::vector<ListedOutput> outputs;
    for (QScreen* s : screens) {
        const QRect g = physicalGeometry(*s);
        outputs.push_back({s->name().toStdString(), g.x(), g.y(), g.width(), g.height(), s == primary});
    }
    std::vector<Monitor> monitors;
    const auto folded = foldMirroredOutputs(outputs, m_stood);
    m_stood.clear();
    for (const FoldedMonitor& f : folded) {
        Monitor m{screens[static_cast<qsizetype>(f.standing)], {}};
        for (std::size_t i : f.outputs) m.screens.push_back(screens[static_cast<qsizetype>(i)]);
        monitors.push_back(m);
        m_stood.push_back(outputs[f.standing].name);
    }
    return monitors;
}

QList<QScreen*> MonitorScreens::standing() {
    QList<QScreen*> list;
    for (const Monitor& m : look()) list.push_back(m.standing);
    return list;
}

QScreen* MonitorScreens::standingFor(QScreen* screen) {
    if (!screen) return nullptr;
    for (const Monitor& m : look())
        if (m.screens.contains(screen)) return m.standing;
    return screen;
}

QScreen* MonitorScreens::at(QPoint point) {
    for (const Monitor& m : look())
        for (QScreen* s : m.screens)
            if (s->geometry().contains(point)) return m.standing;
    return nullptr;
}

QScreen* MonitorScreens::atDevicePoint(QPoint device) {
    for (const Monitor& m : look())
        for (QScreen* s : m.screens)
            if (physicalGeometry(*s).contains(device)) return m.standing;
    return nullptr;
}

QScreen* MonitorScreens::primary() { return standingFor(QGuiApplication::primaryScreen()); }

}  // namespace fw::detail
