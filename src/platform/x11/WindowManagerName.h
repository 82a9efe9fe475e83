#pragma once

#include <QString>
#include <xcb/xcb.h>

// The name the EWMH window manager of `root` gives itself ("Openbox", "KWin", "Xfwm4"):
// _NET_WM_NAME of the window _NET_SUPPORTING_WM_CHECK names. Empty without such a manager.
QString windowManagerName(xcb_connection_t *connection, xcb_window_t root);
