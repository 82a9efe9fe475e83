#include "platform/x11/X11WindowEffects.h"

#include "platform/x11/XcbProperties.h"

#include <QGuiApplication>
#include <QWindow>

bool X11WindowEffects::requestBlurBehind(QWindow &window) {
    const auto *x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return false;
    xcb_connection_t *connection = x11->connection();
    const xcb_atom_t atom = XcbProperties::atom(connection, "_KDE_NET_WM_BLUR_BEHIND_REGION");
    if (atom == XCB_ATOM_NONE)
        return false;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window.winId()), atom,
                        XCB_ATOM_CARDINAL, 32, 0, nullptr);
    xcb_flush(connection);
    return true;
}
