/*
 * Reads the server's clock by a round trip: the constructor prepares an unmapped window on a
 * private connection, and now() touches a property there and blocks until the notice comes back.
 */
#include "platform/x11/X11ServerTime.h"

#include "platform/x11/XcbProperties.h"

X11ServerTime::X11ServerTime() {
    m_connection = xcb_connect(nullptr, nullptr);
    // A failed xcb_connect still returns an object to disconnect; m_property stays XCB_NONE.
    if (xcb_connection_has_error(m_connection))
        return;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    m_window = xcb_generate_id(m_connection);
    // Without this mask the server would send no property notice, and now() would wait forever.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    m_property = XcbProperties::atom(m_connection, "_STASHWELL_SERVER_TIME");
}

X11ServerTime::~X11ServerTime() {
    xcb_disconnect(m_connection);
}

std::optional<xcb_timestamp_t> X11ServerTime::now() {
    if (xcb_connection_has_error(m_connection) || m_property == XCB_NONE)
        return std::nullopt;
    // Appending nothing leaves the property as it was, and the server still reports it.
    xcb_change_property(m_connection, XCB_PROP_MODE_APPEND, m_window, m_property, XCB_ATOM_STRING,
                        8, 0, nullptr);
    xcb_flush(m_connection);
    // A null event means the connection broke, which ends the wait without a time.
    while (xcb_generic_event_t *event = xcb_wait_for_event(m_connection)) {
        const XcbReply<xcb_generic_event_t> owned(event);
        // The top bit marks events sent by a client: 156 and 28 both compare as 28,
        // PropertyNotify.
        if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY)
            continue;
        const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        if (notify->window == m_window && notify->atom == m_property)
            return notify->time;
    }
    return std::nullopt;
}
