#pragma once

#include <QObject>
#include <QRect>
#include <QString>

class NotificationCenter;
class PanelWindow;
class QSettings;

// Owns the panel window for the life of the program: places it, shows and hides it,
// keeps it above other windows while `alwaysOnTop` is on and shrinks it to the hot-slot
// strip while `collapsed` is on. Both flags and the frame are remembered in settings.
class PanelController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool alwaysOnTop READ alwaysOnTop WRITE setAlwaysOnTop NOTIFY alwaysOnTopChanged)
    Q_PROPERTY(bool collapsed READ collapsed WRITE setCollapsed NOTIFY collapsedChanged)
    // The global hot key that shows and hides the panel, as the footer names it.
    Q_PROPERTY(QString toggleHotKey READ toggleHotKey CONSTANT)
public:
    // Configures the window (level, size limits, frame) but does not show it.
    PanelController(PanelWindow &panel, QSettings &settings, NotificationCenter &notifications,
                    QObject *parent = nullptr);

    PanelWindow &panel() const { return m_panel; }

    bool alwaysOnTop() const { return m_alwaysOnTop; }
    // Every assignment sets the window level and stores the value, also an unchanged one.
    void setAlwaysOnTop(bool onTop);

    bool collapsed() const { return m_collapsed; }
    // Only a change resizes the panel (animated) and stores the value.
    void setCollapsed(bool collapsed);

    // Hides a visible panel; shows a hidden one without activating and posts panelDidShow.
    Q_INVOKABLE void toggle();
    // What a key does (the panel's hot key, a key binding of the desktop): as toggle(), but
    // the panel it shows takes the keyboard for its search field.
    void toggleFromKeyboard();
    // Shows a hidden panel as toggleFromKeyboard() does; a visible one takes the keyboard.
    // The collapsed panel has no search field and leaves the keyboard where it is.
    void showFromKeyboard();
    static QString toggleHotKey();

    // Sizes the panel for the current `collapsed`, keeping its top edge and width.
    void applyCollapsed(bool animate);

    // Height the name prompt needs below the collapsed strip while it is open, 0 when it
    // is closed: the collapsed panel grows by it (keeping its top edge) and shrinks back.
    // The expanded panel has room for the prompt and does not change.
    Q_INVOKABLE void setPromptRoom(int height);
    int promptRoom() const { return m_promptRoom; }

Q_SIGNALS:
    void alwaysOnTopChanged(bool alwaysOnTop);
    void collapsedChanged(bool collapsed);
    // The panel was given the keyboard for its search field.
    void keyboardTaken();

private:
    // The remembered frame, or the first run's in the top-right corner, on a screen.
    QRect initialFrame() const;
    // The expanded panel's smallest size, no larger than the screen the frame is on.
    QSize expandedMinimumFor(const QRect &frame) const;
    void saveFrame();
    // Brings the panel wholly onto a screen after the screens changed.
    void keepOnScreen();

    PanelWindow &m_panel;
    QSettings &m_settings;
    NotificationCenter &m_notifications;
    bool m_alwaysOnTop = true;
    bool m_collapsed = false;
    int m_promptRoom = 0;
};
