#pragma once

#include <xcb/xcb.h>

namespace fw::detail::x11 {

// The atom of `name` on the connection, asked of the X server (XCB_ATOM_NONE when it does
// not answer).
xcb_atom_t atom(xcb_connection_t* c, const char* name);

// Whether the window manager lists `wanted` in the root window's _NET_SUPPORTED.
bool wmSupports(xcb_connection_t* c, xcb_atom_t wanted);

}  // namespace fw::detail::x11
