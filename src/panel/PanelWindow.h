#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <functional>
#include <optional>

// The window traits the panel's controller and root view rely on. Frames are in the
// screen's top-left-origin coordinates of the windowing system.
class PanelWindow {
public:
    virtual ~PanelWindow() = default;

    // Whether the user sees the panel: shown, and on the desktop the user looks at.
    virtual bool isVisible() const = 0;
    // Brings the panel to the front without activating the program or taking focus.
    virtual void showWithoutActivating() = 0;
    // Hiding the panel that holds the keyboard gives it back as giveUpKeyFocus() does.
    virtual void hide() = 0;

    // While an animated change runs, the frame it ends at.
    virtual QRect frame() const = 0;
    virtual void setFrame(const QRect &frame, bool animate) = 0;
    virtual void setMinimumSize(const QSize &size) = 0;
    virtual void setMaximumSize(const QSize &size) = 0;
    // Floats above normal windows while true.
    virtual void setStaysOnTop(bool onTop) = 0;

    // Whether the panel holds the keyboard focus.
    virtual bool isKeyWindow() const = 0;
    // Makes the panel the focused window and brings it to the front (a text field needs it).
    virtual void activate() = 0;
    // Brings the panel to the front with the keyboard, because the user asked for it with a
    // key (the panel's hot key). Until it gives the keyboard back or hides, the window
    // manager sees it as a window that takes the keyboard (its input hint).
    virtual void showWithKeyboard() = 0;
    // The panel stays on screen and the keyboard goes back to the application the user
    // works in: to the window a paste goes to, or where that is not known, wherever the
    // window manager sends it when the panel hides and shows again without activating.
    virtual void giveUpKeyFocus() = 0;

    // The usable area of the primary screen (without panels and docks); absent without one.
    virtual std::optional<QRect> availableScreenArea() const = 0;
    // The usable areas of every screen; empty without screens.
    virtual QList<QRect> screenAreas() const = 0;
    // Called after a screen was added, removed or changed its size.
    virtual void setScreensObserver(std::function<void()> observer) = 0;

    // Called after the user moved or resized the panel.
    virtual void setFrameObserver(std::function<void()> observer) = 0;
};
