/*
 * Binds KWin's fake input once, at construction, and from then on that binding alone decides
 * whether the sender is trusted. sendPaste() queues the four key events of the chord, flushes
 * them, and reports through both the signal and the optional callback before it returns.
 */
#include "platform/wayland/KWinFakeInputKeySender.h"

#include "platform/wayland/WaylandConnection.h"
#include <fake-input-client-protocol.h>

#include <linux/input-event-codes.h>
#include <wayland-client.h>

namespace {
// keyboard_key arrived in version 4.
constexpr uint32_t keyboardVersion = 4;
} // namespace

KWinFakeInputKeySender::KWinFakeInputKeySender(WaylandConnection &connection, QObject *parent)
    : QObject(parent)
    , m_connection(connection) {
    if (!connection.offers("org_kde_kwin_fake_input"))
        return;
    m_fakeInput = reinterpret_cast<org_kde_kwin_fake_input *>(
        connection.bind(&org_kde_kwin_fake_input_interface, keyboardVersion));
    // The bound object can be of a lower version, on which keyboard_key must not be sent; such an
    // object is dropped and the sender stays untrusted.
    if (m_fakeInput && org_kde_kwin_fake_input_get_version(m_fakeInput) < keyboardVersion) {
        org_kde_kwin_fake_input_destroy(m_fakeInput);
        m_fakeInput = nullptr;
    }
    if (!m_fakeInput)
        return;
    org_kde_kwin_fake_input_authenticate(
        m_fakeInput, "Stashwell",
        "Pastes the clip you choose into the window you work in by typing Ctrl+V");
    m_connection.flush();
}

KWinFakeInputKeySender::~KWinFakeInputKeySender() {
    if (m_fakeInput)
        org_kde_kwin_fake_input_destroy(m_fakeInput);
    m_connection.flush();
}

bool KWinFakeInputKeySender::isTrusted() const {
    return m_fakeInput != nullptr;
}

void KWinFakeInputKeySender::requestTrust() {
    // Only passes the wish on; m_fakeInput, and so isTrusted(), stays as it is.
    Q_EMIT trustRequested();
}

bool KWinFakeInputKeySender::hasPasteTarget() const {
    return true;
}

void KWinFakeInputKeySender::sendPaste(PasteFinished finished) {
    if (!m_fakeInput) {
        if (finished)
            finished(false);
        return;
    }
    // Key codes are evdev codes; KWin keeps the modifier state of its fake keyboard.
    const uint32_t pressed = WL_KEYBOARD_KEY_STATE_PRESSED;
    const uint32_t released = WL_KEYBOARD_KEY_STATE_RELEASED;
    org_kde_kwin_fake_input_keyboard_key(m_fakeInput, KEY_LEFTCTRL, pressed);
    org_kde_kwin_fake_input_keyboard_key(m_fakeInput, KEY_V, pressed);
    org_kde_kwin_fake_input_keyboard_key(m_fakeInput, KEY_V, released);
    // Without this release Control would stay down on the fake keyboard and change the keys that
    // follow.
    org_kde_kwin_fake_input_keyboard_key(m_fakeInput, KEY_LEFTCTRL, released);
    m_connection.flush();
    Q_EMIT pasteSent();
    // True means the chord was sent, not that the window pasted anything.
    if (finished)
        finished(true);
}
