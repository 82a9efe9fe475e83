/*
 * Reads X server state with blocking requests: each one is sent and its reply awaited on the spot,
 * and a request that fails comes back as a null reply, passed on as XCB_NONE or an absent value.
 * The active window lookup chains the other helpers: name to atom, atom to property bytes, bytes
 * to a 32-bit id, then a check that the window is on screen.
 */
#include "platform/x11/XcbProperties.h"

#include <cstring>

xcb_atom_t XcbProperties::atom(xcb_connection_t *connection, const char *name) {
    XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : XCB_NONE;
}

std::optional<QByteArray> XcbProperties::property(xcb_connection_t *connection, xcb_window_t window,
                                                  xcb_atom_t property) {
    // The length counts 32-bit units, so 65536 allows up to 262144 bytes; a longer value yields
    // its first part.
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 65536),
        nullptr));
    // A property the window lacks is no error in X: the reply arrives with type None, so testing
    // the pointer alone would return an empty value instead of none.
    if (!reply || reply->type == XCB_NONE)
        return std::nullopt;
    return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

std::optional<uint32_t> XcbProperties::cardinal(xcb_connection_t *connection, xcb_window_t window,
                                                xcb_atom_t property) {
    const std::optional<QByteArray> value = XcbProperties::property(connection, window, property);
    if (!value || value->size() < qsizetype(sizeof(uint32_t)))
        return std::nullopt;
    uint32_t first = 0;
    std::memcpy(&first, value->constData(), sizeof first);
    return first;
}

std::optional<xcb_window_t> XcbProperties::activeWindow(xcb_connection_t *connection,
                                                        xcb_window_t root) {
    return activeWindow(connection, root, atom(connection, "_NET_ACTIVE_WINDOW"));
}

std::optional<xcb_window_t> XcbProperties::activeWindow(xcb_connection_t *connection,
                                                        xcb_window_t root,
                                                        xcb_atom_t activeWindowAtom) {
    const std::optional<uint32_t> active = cardinal(connection, root, activeWindowAtom);
    if (!active || *active == XCB_NONE || *active == root)
        return std::nullopt;
    // Window managers leave the property behind when the active window goes away
    // and nothing else takes the focus (openbox does): only a window on screen counts.
    xcb_generic_error_t *error = nullptr;
    // The id may name a window already destroyed; the server then answers with an error and the
    // reply is null. A mapped window inside an unmapped parent is not viewable either, and counts
    // as absent.
    XcbReply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, *active), &error));
    std::free(error);
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        return std::nullopt;
    return xcb_window_t(*active);
}
