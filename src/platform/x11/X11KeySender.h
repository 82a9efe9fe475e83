#pragma once

#include "platform/KeySender.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>
#include <xcb/xcb.h>

typedef struct _XCBKeySymbols xcb_key_symbols_t;

// Types Control+V into the window that had the keyboard focus before the program's
// panel or hot key took over, through the XTEST extension.
//
// The user's hand is usually still on the hot key when the paste is due: a chord sent
// while Control+Super are down arrives as Control+Super+V. So sendPaste() waits (up
// to a second, without blocking the event loop) until no modifier key is held, then
// releases any that still are, gives the focus back to the remembered window and
// types the chord.
class X11KeySender final : public QObject, public KeySender {
    Q_OBJECT
public:
    static constexpr int modifierReleaseTimeoutMs = 1000;

    // Uses the application's own X connection; untrusted when the application does
    // not run on X11.
    explicit X11KeySender(QObject *parent = nullptr);
    ~X11KeySender() override;

    bool isTrusted() const override;
    // Emits trustRequested(): the program explains to the user what is missing.
    void requestTrust() override;
    void sendPaste() override;

    // Notes the window that has the focus now, to return it there before pasting. Call
    // before the panel shows and when a hot key fires.
    void rememberFocusedWindow();

Q_SIGNALS:
    // The chord has been handed to the X server.
    void pasteSent();
    // The user asked for auto-paste, which this session cannot do (no XTEST).
    void trustRequested();

private:
    void checkModifiers();
    QList<xcb_keycode_t> heldModifierKeys() const;
    void restoreFocus();
    void typePasteChord(const QList<xcb_keycode_t> &stillHeld);
    void fakeKey(uint8_t type, xcb_keycode_t key);

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = XCB_NONE;
    xcb_key_symbols_t *m_symbols = nullptr;
    xcb_window_t m_focusedWindow = XCB_NONE;
    QTimer m_modifierPoll;
    QElapsedTimer m_waited;
};
