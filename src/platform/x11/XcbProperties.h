#pragma once

#include "platform/x11/XcbReply.h"

#include <QByteArray>
#include <cstdlib>
#include <memory>
#include <optional>
#include <xcb/xcb.h>

// Small synchronous helpers over an xcb connection. Every call is one round trip to
// the X server, which answers on its own: no other client is waited for.
namespace XcbProperties {

xcb_atom_t atom(xcb_connection_t *connection, const char *name);

// The raw value of a window property of any type, absent when the window lacks it.
std::optional<QByteArray> property(xcb_connection_t *connection, xcb_window_t window,
                                   xcb_atom_t property);

// The first 32-bit value of a property (a window, a cardinal), absent when missing.
std::optional<uint32_t> cardinal(xcb_connection_t *connection, xcb_window_t window,
                                 xcb_atom_t property);

// The window the EWMH window manager reports as active; absent when none is (no such
// window manager, no active window, the root itself, or a window no longer shown).
std::optional<xcb_window_t> activeWindow(xcb_connection_t *connection, xcb_window_t root);
// The same with the connection's _NET_ACTIVE_WINDOW atom, interned once by the caller: one
// round trip fewer.
std::optional<xcb_window_t> activeWindow(xcb_connection_t *connection, xcb_window_t root,
                                         xcb_atom_t activeWindowAtom);

} // namespace XcbProperties
