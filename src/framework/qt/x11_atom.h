#pragma once

#include <xcb/xcb.h>

namespace fw::detail::x11 {

// The atom of `name` on the connection, asked of the X server (XCB_ATOM_NONE when it does
// not answer).
xcb_atom_t atom(xcb_connection_t* c, const char* name);

}  // namespace fw::detail::x11
