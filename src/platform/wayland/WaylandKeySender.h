#pragma once

#include "platform/KeySender.h"
#include "platform/freedesktop/DesktopEntryIndex.h"
#include "platform/freedesktop/PasteChords.h"

#include <QObject>
#include <cstdint>
#include <functional>

class ForeignToplevels;
class WaylandConnection;
struct wl_proxy;
struct zwp_virtual_keyboard_v1;

// Types the paste chord through the compositor's virtual keyboard (zwp_virtual_keyboard_v1,
// offered by wlroots compositors such as sway), into the window of the application the
// user last worked in: when the toplevel list is available and one of this program's
// windows has taken the focus, that window is activated again first. The list holds the
// windows of XWayland too (sway names them by their WM_CLASS class), and the keys reach
// them through the compositor like any other.
//
// The chord is the window's own (PasteChords, by its app id): a terminal gets its paste
// key. For xterm and urxvt the clip is made PRIMARY first (`offerAsPrimary`), and the
// paste is given up when it cannot be.
//
// Without a virtual keyboard (GNOME, KDE Plasma: no program may type into others) the
// program is not trusted, and requestTrust() asks the program to say why.
class WaylandKeySender final : public QObject, public KeySender {
    Q_OBJECT
public:
    // Makes the clip PRIMARY too; false when it could not.
    using OfferAsPrimary = std::function<bool()>;

    WaylandKeySender(WaylandConnection &connection, ForeignToplevels &toplevels,
                     OfferAsPrimary offerAsPrimary = {}, QObject *parent = nullptr);
    ~WaylandKeySender() override;

    bool isTrusted() const override;
    void requestTrust() override;
    // Without the toplevel list the compositor's focus is all there is to go by.
    bool hasPasteTarget() const override;
    void sendPaste(PasteFinished finished) override;
    // Gives the keyboard back to the last window of another application, where the
    // toplevel list allows it; false where it does not or no such window is left.
    bool giveKeyboardBack();

Q_SIGNALS:
    // The chord has been handed to the compositor.
    void pasteSent();
    // The user asked for auto-paste, which this compositor does not allow.
    void trustRequested();

private:
    bool uploadKeymap();
    PasteChord chordOfTarget() const;
    bool typePasteChord(PasteChord chord);

    WaylandConnection &m_connection;
    ForeignToplevels &m_toplevels;
    OfferAsPrimary m_offerAsPrimary;
    mutable DesktopEntryIndex m_entries;
    wl_proxy *m_seat = nullptr;
    zwp_virtual_keyboard_v1 *m_keyboard = nullptr;
    uint32_t m_controlMask = 0;
    uint32_t m_shiftMask = 0;
};
