#pragma once

#include "platform/KeySender.h"
#include "platform/freedesktop/DesktopEntryIndex.h"
#include "platform/freedesktop/PasteChords.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <xcb/xcb.h>

class QSocketNotifier;

typedef struct _XCBKeySymbols xcb_key_symbols_t;

// Types the paste chord through the XTEST extension into the window the user works in:
// the last window the EWMH window manager reported as active that is not one of the
// program's own. The root's _NET_ACTIVE_WINDOW is watched for as long as the sender
// lives, on a connection of its own, so that the target follows the user while the
// panel stays open, and no other client holding up the application's connection can
// make it miss a change.
//
// The chord is the target's own (PasteChords, by its WM_CLASS and desktop entry): a
// terminal gets its paste key instead of the shell's Control+V. xterm and urxvt paste
// PRIMARY only: for them the clip is made PRIMARY first, and the paste is given up when
// it cannot be (Shift+Insert would insert whatever the user selected last).
//
// Under XWayland the X server sees only its own windows: when the compositor gives the
// keyboard to a native Wayland window, no X window is active, and there is no target
// here until an X window is active again.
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

    // Makes the clip PRIMARY too; false when it could not (no plain text, refused).
    using OfferAsPrimary = std::function<bool()>;
    enum class Server {
        X11,      // the session's own X server, its window manager the desktop's
        XWayland, // a Wayland compositor's X server for the applications that need one
    };

    // Uses the application's own X connection; untrusted when the application does
    // not run on X11.
    explicit X11KeySender(OfferAsPrimary offerAsPrimary = {}, Server server = Server::X11,
                          QObject *parent = nullptr);
    ~X11KeySender() override;

    bool isTrusted() const override;
    // Emits trustRequested(): the program explains to the user what is missing.
    void requestTrust() override;
    // The target is still on screen.
    bool hasPasteTarget() const override;
    void sendPaste(PasteFinished finished) override;

    // Where a paste goes; XCB_NONE until a window that is not the program's own was
    // active. Without an EWMH window manager, the window with the keyboard focus then.
    xcb_window_t pasteTarget() const;
    // The last active window that is not the program's own, as far as the notices of the
    // window manager have come in: what pasteTarget() falls back on.
    xcb_window_t trackedTarget() const { return m_target; }
    // The window the window manager's last notice named active, the program's own
    // included; XCB_NONE when none was or none is.
    xcb_window_t activeWindowSeen() const { return m_activeSeen; }
    // Gives the keyboard focus to the paste target, as before a paste. False when there is
    // none or it is no longer on screen.
    bool giveFocusBack();
    // The chord a paste into `window` is typed with.
    PasteChord chordFor(xcb_window_t window) const;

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
    bool typeInto(xcb_window_t target, const QList<xcb_keycode_t> &stillHeld);
    void restoreFocus(xcb_window_t target);
    bool typeChord(PasteChord chord, const QList<xcb_keycode_t> &stillHeld);
    void fakeKey(uint8_t type, xcb_keycode_t key);
    void finish(bool typed);

    OfferAsPrimary m_offerAsPrimary;
    Server m_server;
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = XCB_NONE;
    xcb_key_symbols_t *m_symbols = nullptr;
    // Windows of the application's connection carry its resource-id base.
    uint32_t m_ownIdBase = 0;
    uint32_t m_ownIdMask = 0;
    xcb_connection_t *m_watch = nullptr;
    xcb_atom_t m_activeWindowAtom = XCB_NONE;
    std::unique_ptr<QSocketNotifier> m_watchNotifier;
    xcb_atom_t m_pidAtom = XCB_NONE;
    xcb_window_t m_target = XCB_NONE;
    xcb_window_t m_activeSeen = XCB_NONE;
    mutable DesktopEntryIndex m_entries;
    QTimer m_modifierPoll;
    QElapsedTimer m_waited;
    // Told when the chord now waited for is typed or given up.
    QList<PasteFinished> m_waiting;
};
