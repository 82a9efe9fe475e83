#pragma once

#include <QString>

struct wl_display;

// The program name of the compositor at the other end of `display` ("sway",
// "kwin_wayland", "gnome-shell"), from the kernel's record of who listens on the socket:
// Wayland itself has no request for it. Empty when it cannot be told.
QString compositorName(wl_display *display);
