#pragma once

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QPointer>
#include <xcb/xcb.h>

class QWindow;

// Puts the program's windows where they ask to be under weston's X window manager (weston
// 10, "Weston WM"), which places them elsewhere (measured under weston 10 with its scene
// graph).
//
// It frames every X window, a frameless one too, with transparent margins (32 px, its
// theme's shadow) and shows the frame, not the window, where the window's position asks: the
// window lands 32 px right of and below its place (a panel 24 px from the right edge ends
// 8 px past it). It takes that place, when it maps the window, from the last ConfigureNotify
// of the window it has seen; it moves no mapped X window, and the frame stays at 0,0 of the
// X screen. A resize it carries out by putting the window back at its margins in the frame,
// and the ConfigureNotify that follows names that place: the next map shows the window at
// the top left. So:
// - before each map the window tells the window manager (a ConfigureNotify sent to the root)
//   a place one margin further left. Vertically the shift stays: it keeps the window below
//   weston's own top bar (32 px in its default configuration), of which X clients learn
//   nothing (weston sets no _NET_WORKAREA);
// - the position in the ConfigureNotify events of the window, which Qt would take for the
//   window's (its margin in the frame), is replaced by the position the window asked for.
class WestonFramePlacement final : public QAbstractNativeEventFilter {
public:
    // Whether the window manager of the application's X screen is weston's.
    static bool isWestonsWindowManager(xcb_connection_t *connection, xcb_window_t root);

    explicit WestonFramePlacement(xcb_connection_t *connection);
    ~WestonFramePlacement() override;

    // Before `window` is mapped at the place it asks for.
    void placeWhereAsked(QWindow &window);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    xcb_connection_t *m_connection;
    xcb_window_t m_root;
    QHash<xcb_window_t, QPointer<QWindow>> m_windows;
};
