#pragma once

class QWindow;

// What the window system does for the program's own windows beyond showing them: effects
// the compositor draws and traits the window manager keeps. Each call is a request the
// desktop may ignore; the window works without it. The traits are asked for on the existing
// native window: nothing here re-creates it.
class WindowEffects {
public:
    virtual ~WindowEffects() = default;

    // Asks the compositor to blur what lies behind the translucent `window`. Returns
    // whether the request could be made; where it could not, the backdrop stays as drawn.
    virtual bool requestBlurBehind(QWindow &window) = 0;
    // Whether the running compositor announces that it blurs behind windows that ask for
    // it. Without, a translucent backdrop lets what lies behind read through.
    virtual bool blursBehind() const = 0;

    // Keeps `window` above normal windows while `above` holds. Turning it off leaves the
    // window where it is in the stack.
    virtual void setKeepAbove(QWindow &window, bool above) = 0;
    // Shows `window` on every virtual desktop.
    virtual void setOnEveryDesktop(QWindow &window) = 0;
    // Keeps `window` out of task bars and pagers: it belongs to no task of its own.
    virtual void keepOffTaskbars(QWindow &window) = 0;
    // Called before `window` is shown, its position set: where the window manager is known to
    // put a window elsewhere than its position asks, tells it what makes the window land
    // there.
    virtual void placeWhereAsked(QWindow &window) = 0;
    // Called when `window`, shown without activation, got the keyboard all the same (the
    // desktop ignored its input hint): gives the keyboard back to the window the user
    // works in, where the desktop lets the program do so.
    virtual void keepKeyboardAway(QWindow &window) = 0;
    // Gives the shown `window` the keyboard because the user asked for it with a key (the
    // panel's hot key, a key binding of the desktop): asked of the window manager as a pager
    // asks, on the user's behalf, so that no focus-stealing prevention turns it down. False
    // where the desktop gives a window the keyboard only as it maps it.
    virtual bool takeKeyboard(QWindow &window) = 0;
    // Gives the keyboard from `window`, which holds it, to the window the user works in (the
    // one a paste goes to). False where that window is not known or is gone: the window
    // manager then chooses where the keyboard goes.
    virtual bool giveKeyboardBack(QWindow &window) = 0;
    // Whether the user can see `window` now: shown, mapped by the window manager and on the
    // desktop the user looks at.
    virtual bool isOnCurrentDesktop(const QWindow &window) const = 0;
};
