#include "x11_activation.h"

#include "x11_atom.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/startup_notification.h"

namespace fw::detail::x11 {

namespace {

xcb_connection_t* connection() {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootOf(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

// One 32-bit value of a window property, if it has one.
bool readCardinal(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                  std::uint32_t& value) {
    auto cookie = xcb_get_property(c, 0, window, property, type, 0, 1);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    if (!reply) return false;
    const bool found = reply->format == 32 && xcb_get_property_value_length(reply) >= 4;
    if (found) std::memcpy(&value, xcb_get_property_value(reply), 4);
    std::free(reply);
    return found;
}

// X server times wrap around: a is later than b when it is less than half the range ahead.
bool later(std::uint32_t a, std::uint32_t b) { return static_cast<std::int32_t>(a - b) > 0; }

}  // namespace

bool activateAsOf(QWindow& window, std::uint32_t time) {
    xcb_connection_t* c = connection();
    if (!c) return false;
    const xcb_atom_t activeWindow = atom(c, "_NET_ACTIVE_WINDOW");
    if (activeWindow == XCB_ATOM_NONE || !wmSupports(c, activeWindow)) return false;
    const auto id = static_cast<xcb_window_t>(window.winId());

    // The user time the window manager compares with the next window that wants the focus.
    // The toolkit may keep it on a window of its own, named on the top-level one.
    const xcb_atom_t userTime = atom(c, "_NET_WM_USER_TIME");
    std::uint32_t userTimeWindow = id;
    readCardinal(c, id, atom(c, "_NET_WM_USER_TIME_WINDOW"), XCB_ATOM_WINDOW, userTimeWindow);
    std::uint32_t current = 0;
    if (!readCardinal(c, userTimeWindow, userTime, XCB_ATOM_CARDINAL, current) || later(time, current))
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, userTimeWindow, userTime, XCB_ATOM_CARDINAL, 32, 1, &time);

    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = id;
    ev.type = activeWindow;
    ev.data.data32[0] = 1;  // source: an application
    ev.data.data32[1] = time;
    const QWindow* focused = QGuiApplication::focusWindow();
    ev.data.data32[2] = focused ? static_cast<std::uint32_t>(focused->winId()) : XCB_NONE;
    xcb_send_event(c, 0, rootOf(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&ev));
    xcb_flush(c);
    return true;
}

void completeStartup(std::string_view startupId) {
    xcb_connection_t* c = connection();
    if (!c || startupId.empty()) return;
    // The message goes out in pieces of 20 bytes, the first one under its own type, with the
    // closing NUL as its last byte.
    const std::string message = startupRemoveMessage(startupId);
    const xcb_atom_t begin = atom(c, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atom(c, "_NET_STARTUP_INFO");
    if (begin == XCB_ATOM_NONE || more == XCB_ATOM_NONE) return;
    const xcb_window_t root = rootOf(c);
    const std::size_t length = message.size() + 1;
    for (std::size_t sent = 0; sent < length; sent += 20) {
        xcb_client_message_event_t ev{};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 8;
        ev.window = root;
        ev.type = sent == 0 ? begin : more;
        std::memcpy(ev.data.data8, message.c_str() + sent, std::min<std::size_t>(20, length - sent));
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char*>(&ev));
    }
    xcb_flush(c);
}

}  // namespace fw::detail::x11
