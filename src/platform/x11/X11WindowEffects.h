#pragma once

#include "platform/WindowEffects.h"

#include <functional>
#include <memory>
#include <xcb/xcb.h>

class WestonFramePlacement;
class X11ServerTime;

// Window effects and traits through the X server and an EWMH window manager.
// Blur: KWin (and compositors that follow it) read the _KDE_NET_WM_BLUR_BEHIND_REGION
// property, an empty region meaning the whole window, and announce it in _NET_SUPPORTED.
// Traits: on a window the window manager has, they are asked for by client messages to the
// root window (_NET_WM_STATE, _NET_WM_DESKTOP); on a window not shown yet they are written
// into its properties, which the window manager reads when it takes the window.
class X11WindowEffects final : public WindowEffects {
public:
    // Gives the keyboard to the window the user works in (the paste target); false when
    // that window is not known or is gone.
    using GiveKeyboardBack = std::function<bool()>;
    // What the desktop does with the input hint (WM_HINTS input false) of a window it maps.
    enum class InputHint {
        Honoured, // X11 window managers: the window gets the keyboard only when asked
        // sway 1.7 focuses every window it maps, XWayland's included, and ignores an X
        // client's request to activate a window: only the compositor's toplevel list gives
        // the focus back, and a shown window gets it only by being mapped again.
        IgnoredOnMap,
    };

    // Without `giveKeyboardBack` the keyboard is given back only where no window manager
    // runs (to the window the panel took it from); elsewhere the window manager chooses.
    explicit X11WindowEffects(GiveKeyboardBack giveKeyboardBack = {},
                              InputHint inputHint = InputHint::Honoured);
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
    // _NET_ACTIVE_WINDOW with the source indication of a pager (2) and the server's time now;
    // where no window manager answers it, the input focus set directly, with that time.
    bool takeKeyboard(QWindow &window) override;
    bool giveKeyboardBack(QWindow &window) override;
    bool isOnCurrentDesktop(const QWindow &window) const override;

private:
    GiveKeyboardBack m_giveKeyboardBack;
    InputHint m_inputHint;
    std::unique_ptr<X11ServerTime> m_serverTime;
    // Where the keyboard was when takeKeyboard() set the focus itself (no window manager).
    xcb_window_t m_focusTakenFrom = XCB_NONE;
    // Whether the window manager was asked about yet, and the placement where it is weston's.
    bool m_windowManagerKnown = false;
    std::unique_ptr<WestonFramePlacement> m_westonPlacement;

    void changeState(QWindow &window, bool add, const char *stateName);
    static xcb_connection_t *connection();
};
