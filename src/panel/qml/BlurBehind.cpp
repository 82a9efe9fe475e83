/*
 * Writes an empty property on the window through Qt's own xcb connection, once the server has
 * given the atom for its name; without a connection or a reply it returns false and writes
 * nothing.
 */
#include "panel/qml/BlurBehind.h"

#include <QGuiApplication>
#include <QWindow>
#include <xcb/xcb.h>

namespace BlurBehind {
bool request(QWindow &window) {
    const auto *x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return false;
    xcb_connection_t *connection = x11->connection();
    static const char atomName[] = "_KDE_NET_WM_BLUR_BEHIND_REGION";
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, sizeof(atomName) - 1, atomName), nullptr);
    if (!reply)
        return false;
    const xcb_atom_t atom = reply->atom;
    free(reply);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window.winId()), atom,
                        XCB_ATOM_CARDINAL, 32, 0, nullptr);
    // Xcb buffers requests, so the change is sent now.
    xcb_flush(connection);
    return true;
}
} // namespace BlurBehind
