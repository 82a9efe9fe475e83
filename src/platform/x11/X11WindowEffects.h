#pragma once

#include "platform/WindowEffects.h"

#include <functional>
#include <memory>
#include <xcb/xcb.h>

class WestonFramePlacement;

// Window effects and traits through the X server and an EWMH window manager.
// Blur: KWin (and compositors that follow it) read the _KDE_NET_WM_BLUR_BEHIND_REGION
// property, an empty region meaning the whole window, and announce it in _NET_SUPPORTED.
// Traits: on a window the window manager has, they are asked for by client messages to the
// root window (_NET_WM_STATE, _NET_WM_DESKTOP); on a window not shown yet they are written
// into its properties, which the window manager reads when it takes the window.
class X11WindowEffects final : public WindowEffects {
public:
    // `giveKeyboardBack` gives the keyboard to the window the user works in; empty where
    // the window manager honours a window's input hint (WM_HINTS input false), as X11
    // window managers do. sway 1.7 does not: it focuses every window it maps, XWayland's
    // included, and only the compositor's toplevel list can give the focus back.
    explicit X11WindowEffects(std::function<void()> giveKeyboardBack = {});
    ~X11WindowEffects() override;

    // Every call does nothing (or answers no) when the application does not run on X11.
    bool requestBlurBehind(QWindow &window) override;
    bool blursBehind() const override;
    void setKeepAbove(QWindow &window, bool above) override;
    void setOnEveryDesktop(QWindow &window) override;
    // _NET_WM_STATE_SKIP_TASKBAR and _SKIP_PAGER: a tool window is not left out of them by
    // every window manager (KWin lists a frameless Qt tool window in its task manager).
    void keepOffTaskbars(QWindow &window) override;
    // Only weston's window manager needs it told (WestonFramePlacement).
    void placeWhereAsked(QWindow &window) override;
    void keepKeyboardAway(QWindow &window) override;
    bool isOnCurrentDesktop(const QWindow &window) const override;

private:
    std::function<void()> m_giveKeyboardBack;
    // Whether the window manager was asked about yet, and the placement where it is weston's.
    bool m_windowManagerKnown = false;
    std::unique_ptr<WestonFramePlacement> m_westonPlacement;

    void changeState(QWindow &window, bool add, const char *stateName);
    static xcb_connection_t *connection();
};
