#pragma once

#include <optional>
#include <xcb/xcb.h>

// The X server's time now. Focus requests carry a time (ICCCM): one older than the last
// focus change is ignored by the server, and window managers hold CurrentTime or an old
// time against the request as possibly stealing the focus. The only way to learn the
// server's time is an event it stamps: a property change that changes nothing, on a
// window of a connection of its own, so that the event goes to no one else.
class X11ServerTime {
public:
    X11ServerTime();
    ~X11ServerTime();
    X11ServerTime(const X11ServerTime &) = delete;
    X11ServerTime &operator=(const X11ServerTime &) = delete;

    // Absent when the X server cannot be reached.
    std::optional<xcb_timestamp_t> now();

private:
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_window = XCB_NONE;
    xcb_atom_t m_property = XCB_NONE;
};
