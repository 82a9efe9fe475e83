#pragma once

#include "platform/KeySender.h"

#include <QObject>
#include <cstdint>

class ForeignToplevels;
class WaylandConnection;
struct wl_proxy;
struct zwp_virtual_keyboard_v1;

// Types Control+V through the compositor's virtual keyboard (zwp_virtual_keyboard_v1,
// offered by wlroots compositors such as sway), into the window of the application the
// user last worked in: when the toplevel list is available and one of this program's
// windows has taken the focus, that window is activated again first.
//
// Without a virtual keyboard (GNOME, KDE Plasma: no program may type into others) the
// program is not trusted, and requestTrust() asks the program to say why.
class WaylandKeySender final : public QObject, public KeySender {
    Q_OBJECT
public:
    WaylandKeySender(WaylandConnection &connection, ForeignToplevels &toplevels,
                     QObject *parent = nullptr);
    ~WaylandKeySender() override;

    bool isTrusted() const override;
    void requestTrust() override;
    // Without the toplevel list the compositor's focus is all there is to go by.
    bool hasPasteTarget() const override;
    void sendPaste(PasteFinished finished) override;

Q_SIGNALS:
    // The chord has been handed to the compositor.
    void pasteSent();
    // The user asked for auto-paste, which this compositor does not allow.
    void trustRequested();

private:
    bool uploadKeymap();
    bool typePasteChord();

    WaylandConnection &m_connection;
    ForeignToplevels &m_toplevels;
    wl_proxy *m_seat = nullptr;
    zwp_virtual_keyboard_v1 *m_keyboard = nullptr;
    uint32_t m_controlMask = 0;
};
