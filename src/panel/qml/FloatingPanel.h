#pragma once

#include "panel/PanelWindow.h"

#include <QQuickWindow>
#include <QRect>
#include <QtQml/qqml.h>

class QVariantAnimation;
class WindowEffects;

// The panel window: frameless, kept off the task bar (a tool window), on every desktop, and
// shown without taking the keyboard focus from the application the user works in. It
// accepts focus only while one of its text fields needs it (activate()) or while the user
// works in it from the keyboard (showWithKeyboard()). Its traits (above other windows, every
// desktop, blur) are asked of the window manager on the existing native window and again
// whenever Qt creates a new one.
class FloatingPanel final : public QQuickWindow, public PanelWindow {
    Q_OBJECT
    // QML knows the window as the singleton `FloatingPanel` (see EngineObjects): the resize
    // handles move its edges, the backdrop reads whether the compositor blurs behind it.
    QML_ELEMENT
    QML_SINGLETON
    // Whether the compositor blurs behind the panel; without, the backdrop is drawn nearly
    // opaque so that what lies behind does not read through. Asked again at every show: a
    // compositor may start or stop while the program runs.
    Q_PROPERTY(bool blursBehind READ blursBehind NOTIFY blursBehindChanged)
public:
    explicit FloatingPanel(WindowEffects &effects, QWindow *parent = nullptr);
    static FloatingPanel *create(QQmlEngine *engine, QJSEngine *);

    bool isVisible() const override;
    void showWithoutActivating() override;
    void hide() override;
    QRect frame() const override;
    void setFrame(const QRect &frame, bool animate) override;
    void setMinimumSize(const QSize &size) override { QQuickWindow::setMinimumSize(size); }
    void setMaximumSize(const QSize &size) override { QQuickWindow::setMaximumSize(size); }
    void setStaysOnTop(bool onTop) override;
    bool isKeyWindow() const override { return isActive(); }
    void activate() override;
    void showWithKeyboard() override;
    void giveUpKeyFocus() override;
    std::optional<QRect> availableScreenArea() const override;
    QList<QRect> screenAreas() const override;
    void setFrameObserver(std::function<void()> observer) override;
    void setScreensObserver(std::function<void()> observer) override;

    // The user pressed a resize handle: the frame at this moment is the one resizeBy()
    // starts from.
    Q_INVOKABLE void beginResize();
    // Moves the `edges` (Qt::Edges) of the frame the resize began with by (dx, dy), within
    // the window's minimum and maximum size; the opposite edges stay.
    Q_INVOKABLE void resizeBy(int edges, int dx, int dy);

    bool blursBehind() const { return m_blursBehind; }

Q_SIGNALS:
    void blursBehindChanged();

protected:
    bool event(QEvent *event) override;

private:
    void setAcceptsFocus(bool accepts);
    // Puts the traits on a native window not shown yet.
    void applyTraits();
    // Shows the window, giving a hidden one its traits first (the window manager drops them
    // when a window is hidden).
    void showWithTraits();
    void watchScreen(QScreen *screen);
    // The keyboard road ends: the panel takes no focus from now on.
    void leaveKeyboardRoad();
    void updateBlursBehind();

    WindowEffects &m_effects;
    QVariantAnimation *m_frameAnimation;
    std::function<void()> m_frameObserver;
    std::function<void()> m_screensObserver;
    bool m_keepAbove = false;
    // Whether the traits were asked for since the window was last shown.
    bool m_traitsConfirmed = false;
    // The keyboard is taken once the window manager shows the window.
    bool m_keyboardOnExpose = false;
    bool m_blursBehind = false;
    QRect m_resizeStart;
};
