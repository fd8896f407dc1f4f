#include "x11_display.h"

#include <xcb/xcb.h>

namespace fw::detail::x11 {

bool displayReachable() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const bool connected = xcb_connection_has_error(c) == 0;
    xcb_disconnect(c);
    return connected;
}

}  // namespace fw::detail::x11
