#pragma once

#include "platform/KeySender.h"

#include <QObject>

class WaylandConnection;
struct org_kde_kwin_fake_input;

// Types Control+V through KWin's fake-input protocol (org_kde_kwin_fake_input) into the
// window that has the keyboard. KWin offers the protocol only to a program whose desktop
// entry names it in X-KDE-Wayland-Interfaces, the entry found by its Exec being the
// program's absolute path; to any other program the global is not there, and the sender
// is not trusted.
//
// KWin lists its windows to no other program, so the paste goes where the keyboard is:
// the panel does not take it when shown, and arming from the search field gives it back
// before the chord is due.
class KWinFakeInputKeySender final : public QObject, public KeySender {
    Q_OBJECT
public:
    explicit KWinFakeInputKeySender(WaylandConnection &connection, QObject *parent = nullptr);
    ~KWinFakeInputKeySender() override;

    bool isTrusted() const override;
    void requestTrust() override;
    // The compositor's focus is all there is to go by.
    bool hasPasteTarget() const override;
    void sendPaste(PasteFinished finished) override;

Q_SIGNALS:
    // The chord has been handed to the compositor.
    void pasteSent();
    // The user asked for auto-paste, which this compositor does not allow the program.
    void trustRequested();

private:
    WaylandConnection &m_connection;
    org_kde_kwin_fake_input *m_fakeInput = nullptr;
};
