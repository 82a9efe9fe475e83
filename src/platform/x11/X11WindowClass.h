#pragma once

#include <QString>
#include <QStringList>
#include <xcb/xcb.h>

// What names the application of an X11 window: the two strings of its WM_CLASS and the
// programs its process (_NET_WM_PID) runs, as a desktop entry is looked up by.
struct X11WindowClass {
    QString instance;
    QString wmClass;
    QStringList executables;

    // `pidAtom`: _NET_WM_PID on this connection.
    static X11WindowClass of(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t pidAtom);
};
