#include "x11_window_state.h"

#include "frame_request.h"
#include "x11_atom.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <vector>

namespace fw::detail::x11 {

void setSkipTaskbar(QWindow& window, bool skip) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return;
    xcb_connection_t* c = x11->connection();
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    const xcb_atom_t skipPager = atom(c, "_NET_WM_STATE_SKIP_PAGER");
    if (state == XCB_ATOM_NONE || skipTaskbar == XCB_ATOM_NONE) return;

    if (window.isVisible()) {
        // A mapped window asks the window manager.
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        for (xcb_atom_t which : {skipTaskbar, skipPager}) {
            xcb_client_message_event_t ev{};
            ev.response_type = XCB_CLIENT_MESSAGE;
            ev.format = 32;
            ev.window = id;
            ev.type = state;
            ev.data.data32[0] = skip ? 1 : 0;  // _NET_WM_STATE_ADD / _REMOVE
            ev.data.data32[1] = which;
            ev.data.data32[3] = 1;
            xcb_send_event(c, 0, screen->root,
                           XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char*>(&ev));
        }
    } else {
        // An unmapped window carries the state the manager reads when it maps it.
        std::vector<xcb_atom_t> atoms;
        if (skip) atoms = {skipTaskbar, skipPager};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                            static_cast<uint32_t>(atoms.size()), atoms.data());
    }
    xcb_flush(c);
}

bool managerStateIncludes(QWindow& window, const char* state) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return false;
    xcb_connection_t* c = x11->connection();
    const xcb_atom_t list = atom(c, "_NET_WM_STATE");
    const xcb_atom_t wanted = atom(c, state);
    if (list == XCB_ATOM_NONE || wanted == XCB_ATOM_NONE) return false;
    auto cookie = xcb_get_property(c, 0, static_cast<xcb_window_t>(window.winId()), list, XCB_ATOM_ATOM, 0, 64);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    if (!reply) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    const int count = reply->format == 32 ? xcb_get_property_value_length(reply) / 4 : 0;
    const bool found = std::find(atoms, atoms + count, wanted) != atoms + count;
    std::free(reply);
    return found;
}

namespace {

constexpr std::uint32_t kNormalState = 1;
constexpr std::uint32_t kIconicState = 3;

// The first `count` 32-bit words of the window's property, asked of the X server now, of
// type `type` (the property's own atom when none is given); nullopt when it has fewer.
std::optional<std::vector<std::uint32_t>> propertyWords(QWindow& window, const char* property,
                                                        std::optional<xcb_atom_t> type, std::uint32_t count) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return std::nullopt;
    xcb_connection_t* c = x11->connection();
    const xcb_atom_t name = atom(c, property);
    if (name == XCB_ATOM_NONE) return std::nullopt;
    auto cookie = xcb_get_property(c, 0, static_cast<xcb_window_t>(window.winId()), name, type.value_or(name), 0, count);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    if (!reply) return std::nullopt;
    std::optional<std::vector<std::uint32_t>> words;
    if (reply->format == 32 && xcb_get_property_value_length(reply) >= static_cast<int>(4 * count)) {
        words.emplace(count);
        std::memcpy(words->data(), xcb_get_property_value(reply), 4 * count);
    }
    std::free(reply);
    return words;
}

// The window's WM_STATE, asked of the X server now; nullopt when it has none.
std::optional<std::uint32_t> wmState(QWindow& window) {
    const auto words = propertyWords(window, "WM_STATE", std::nullopt, 1);
    if (!words) return std::nullopt;
    return (*words)[0];
}

}  // namespace

bool managerShows(QWindow& window) { return wmState(window) == kNormalState; }

bool managerHolds(QWindow& window) {
    const auto state = wmState(window);
    return state == kNormalState || state == kIconicState;
}

void placeUnmanaged(QWindow& window, const QRect& geometry) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return;
    xcb_connection_t* c = x11->connection();
    const std::uint32_t values[] = {static_cast<std::uint32_t>(geometry.x()), static_cast<std::uint32_t>(geometry.y()),
                                    static_cast<std::uint32_t>(geometry.width()),
                                    static_cast<std::uint32_t>(geometry.height())};
    xcb_configure_window(c, static_cast<xcb_window_t>(window.winId()),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    xcb_flush(c);
}

namespace {

// The window gravity in the window's size hints; north-west when they name none.
std::uint32_t hintedGravity(xcb_connection_t* c, xcb_window_t id) {
    constexpr std::uint32_t kWinGravityFlag = 1U << 9;  // PWinGravity
    constexpr int kWinGravityField = 17;               // of the 18 fields of WM_SIZE_HINTS
    std::uint32_t gravity = XCB_GRAVITY_NORTH_WEST;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, 18), nullptr);
    if (!reply) return gravity;
    if (reply->format == 32 && xcb_get_property_value_length(reply) >= 18 * 4) {
        const auto* hints = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        if (hints[0] & kWinGravityFlag) gravity = hints[kWinGravityField];
    }
    std::free(reply);
    return gravity;
}

}  // namespace

bool requestFramePlace(QWindow& window, const QRect& frame, const QMargins& margins, QPoint frameNow) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return false;
    xcb_connection_t* c = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t moveResize = atom(c, "_NET_MOVERESIZE_WINDOW");
    if (!wmSupports(c, moveResize)) return false;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const std::uint32_t hinted = hintedGravity(c, id);
    if (hinted != XCB_GRAVITY_NORTH_WEST && hinted != XCB_GRAVITY_STATIC) return false;
    const FrameRequest request =
        frameRequest(hinted == XCB_GRAVITY_STATIC ? FrameGravity::Static : FrameGravity::NorthWest, frame.topLeft(),
                     margins, frameNow);
    const std::uint32_t gravity =
        request.gravity == FrameGravity::Static ? XCB_GRAVITY_STATIC : XCB_GRAVITY_NORTH_WEST;
    const QPoint at = request.point;
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = id;
    ev.type = moveResize;
    // That gravity, with x, y, width and height given, from an application.
    ev.data.data32[0] = gravity | 1U << 8 | 1U << 9 | 1U << 10 | 1U << 11 | 1U << 12;
    ev.data.data32[1] = static_cast<std::uint32_t>(at.x());
    ev.data.data32[2] = static_cast<std::uint32_t>(at.y());
    ev.data.data32[3] = static_cast<std::uint32_t>(frame.width());
    ev.data.data32[4] = static_cast<std::uint32_t>(frame.height());
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&ev));
    xcb_flush(c);
    return true;
}

std::optional<QRect> serverGeometry(QWindow& window) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return std::nullopt;
    xcb_connection_t* c = x11->connection();
    const auto id = static_cast<xcb_window_t>(window.winId());
    xcb_get_geometry_reply_t* size = xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr);
    if (!size) return std::nullopt;
    const xcb_window_t root = size->root;
    const QSize extent(size->width, size->height);
    std::free(size);
    xcb_translate_coordinates_reply_t* at =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, root, 0, 0), nullptr);
    if (!at) return std::nullopt;
    const QRect geometry(QPoint(at->dst_x, at->dst_y), extent);
    std::free(at);
    return geometry;
}

std::optional<QMargins> frameExtents(QWindow& window) {
    // left, right, top, bottom
    const auto v = propertyWords(window, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL, 4);
    if (!v) return std::nullopt;
    return QMargins(static_cast<int>((*v)[0]), static_cast<int>((*v)[2]), static_cast<int>((*v)[1]),
                    static_cast<int>((*v)[3]));
}

bool isFrameExtentsChange(QWindow& window, const void* event) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !event) return false;
    const auto* e = static_cast<const xcb_generic_event_t*>(event);
    if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
    const auto* p = static_cast<const xcb_property_notify_event_t*>(event);
    static const xcb_atom_t extents = atom(x11->connection(), "_NET_FRAME_EXTENTS");
    return p->atom == extents && p->window == static_cast<xcb_window_t>(window.winId());
}

}  // namespace fw::detail::x11
