#pragma once

#include "platform/KeySender.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>
#include <memory>
#include <xcb/xcb.h>

class QSocketNotifier;

typedef struct _XCBKeySymbols xcb_key_symbols_t;

// Types Control+V through the XTEST extension into the window the user works in: the
// last window the EWMH window manager reported as active that is not one of the
// program's own. The root's _NET_ACTIVE_WINDOW is watched for as long as the sender
// lives, on a connection of its own, so that the target follows the user while the
// panel stays open, and no other client holding up the application's connection can
// make it miss a change.
//
// The user's hand is usually still on the hot key when the paste is due: a chord sent
// while Control+Super are down arrives as Control+Super+V. So sendPaste() waits (up
// to a second, without blocking the event loop) until no modifier key is held, then
// releases any that still are, gives the focus back to the target window and types
// the chord. When the target was closed meanwhile nothing is typed.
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
    // The target is still on screen.
    bool hasPasteTarget() const override;
    void sendPaste() override;

    // Where a paste goes; XCB_NONE until a window that is not the program's own was
    // active. Without an EWMH window manager, the window with the keyboard focus then.
    xcb_window_t pasteTarget() const;

Q_SIGNALS:
    // The chord has been handed to the X server.
    void pasteSent();
    // The user asked for auto-paste, which this session cannot do (no XTEST).
    void trustRequested();

private:
    void watchActiveWindow();
    void readWatchEvents();
    void noteActiveWindow();
    bool isOwnWindow(xcb_window_t window) const;
    bool isViewable(xcb_window_t window) const;
    void checkModifiers();
    QList<xcb_keycode_t> heldModifierKeys() const;
    void restoreFocus();
    void typePasteChord(const QList<xcb_keycode_t> &stillHeld);
    void fakeKey(uint8_t type, xcb_keycode_t key);

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = XCB_NONE;
    xcb_key_symbols_t *m_symbols = nullptr;
    // Windows of the application's connection carry its resource-id base.
    uint32_t m_ownIdBase = 0;
    uint32_t m_ownIdMask = 0;
    xcb_connection_t *m_watch = nullptr;
    xcb_atom_t m_activeWindowAtom = XCB_NONE;
    std::unique_ptr<QSocketNotifier> m_watchNotifier;
    xcb_window_t m_target = XCB_NONE;
    QTimer m_modifierPoll;
    QElapsedTimer m_waited;
};
