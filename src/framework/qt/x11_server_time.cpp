#include "x11_server_time.h"

#include <xcb/xcb.h>

#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>

namespace fw::detail::x11 {

namespace {

struct Disconnect {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

struct Free {
    void operator()(void* p) const { std::free(p); }
};

xcb_window_t rootOfScreen(xcb_connection_t* c, int screen) {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screen && it.rem > 0; ++i) xcb_screen_next(&it);
    if (it.rem <= 0) return XCB_WINDOW_NONE;
    return it.data->root;
}

// The time of the PropertyNotify for `window`, once it has come.
std::optional<std::uint32_t> takePropertyNotify(xcb_connection_t* c, xcb_window_t window) {
    while (std::unique_ptr<xcb_generic_event_t, Free> event{xcb_poll_for_event(c)}) {
        if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) continue;
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
        if (notify->window == window) return notify->time;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::uint32_t> serverTimeNow(int timeoutMs) {
    int screen = 0;
    const Connection c{xcb_connect(nullptr, &screen)};
    if (!c || xcb_connection_has_error(c.get())) return std::nullopt;
    const xcb_window_t root = rootOfScreen(c.get(), screen);
    if (root == XCB_WINDOW_NONE) return std::nullopt;

    // A window nobody sees, and that gets nobody's input, only so that a change of one of its
    // properties comes back stamped with the server's clock. The change is an empty append
    // to a property whose atom every server predefines, so that no round trip is needed
    // beforehand that could block.
    const xcb_window_t window = xcb_generate_id(c.get());
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c.get(), XCB_COPY_FROM_PARENT, window, root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    xcb_change_property(c.get(), XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
    if (xcb_flush(c.get()) <= 0) return std::nullopt;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (const auto time = takePropertyNotify(c.get(), window)) {
            // 0 is CurrentTime, which dates nothing; the clock shows it for one millisecond
            // in about 50 days.
            if (*time == 0) return std::nullopt;
            return time;
        }
        if (xcb_connection_has_error(c.get())) return std::nullopt;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd readable{xcb_get_file_descriptor(c.get()), POLLIN, 0};
        if (::poll(&readable, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) return std::nullopt;
    }
}

}  // namespace fw::detail::x11
