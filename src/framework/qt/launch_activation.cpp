#include "launch_activation.h"

#include <QWidget>
#include <QWindow>

#include "framework/startup_notification.h"
#include "x11_activation.h"

namespace fw::detail {

namespace {

const LaunchActivation* g_current = nullptr;  // UI thread only

}  // namespace

ActivationGrant::ActivationGrant(LaunchActivation activation)
    : m_activation(std::move(activation)), m_previous(g_current) {
    g_current = &m_activation;
}

ActivationGrant::~ActivationGrant() {
    g_current = m_previous;
    // Done whether or not a window took the focus: the launch has been handled.
    if (m_activation.startupId) x11::completeStartup(*m_activation.startupId);
}

std::optional<std::uint32_t> activationTime(const LaunchActivation& activation) {
    if (activation.startupId)
        if (const auto time = startupIdTime(*activation.startupId)) return time;
    if (activation.launchTime && *activation.launchTime != 0) return activation.launchTime;
    return std::nullopt;
}

const LaunchActivation* ActivationGrant::current() { return g_current; }

void raiseAndFocus(QWidget& window) {
    window.raise();
    // On X11 the startup id, or without one the launch itself, dates the user's action. The
    // activation token is for a Wayland compositor; the toolkit runs on X11 wherever an X
    // display answers (in a Wayland session, Xwayland's), where the time stamp does that work.
    const LaunchActivation* granted = ActivationGrant::current();
    const auto time = granted ? activationTime(*granted) : std::nullopt;
    QWindow* handle = window.windowHandle();
    if (time && handle && window.isVisible() && x11::activateAsOf(*handle, *time)) return;
    window.activateWindow();
}

}  // namespace fw::detail
