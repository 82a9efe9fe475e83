#include "platform/x11/WindowManagerName.h"

#include "platform/x11/XcbProperties.h"

QString windowManagerName(xcb_connection_t *connection, xcb_window_t root) {
    const xcb_atom_t check = XcbProperties::atom(connection, "_NET_SUPPORTING_WM_CHECK");
    const std::optional<uint32_t> window = XcbProperties::cardinal(connection, root, check);
    // The check window names itself too, or it is left over from a manager that is gone.
    if (!window || XcbProperties::cardinal(connection, *window, check) != window)
        return {};
    const std::optional<QByteArray> name = XcbProperties::property(
        connection, *window, XcbProperties::atom(connection, "_NET_WM_NAME"));
    return name ? QString::fromUtf8(*name) : QString();
}
