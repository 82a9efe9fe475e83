/*
 * Pastes into another window by faking Control+V through XTEST, once the user's own modifier keys
 * are up. rememberFocusedWindow() has to run while the target still has the focus; sendPaste()
 * later starts a timer whose ticks, through checkModifiers(), look at the keyboard. When the
 * modifiers are up or the wait runs out, the same call stops the timer, returns the focus, types
 * the chord and emits pasteSent(). Everything goes over Qt's own X connection, so the server
 * handles the focus change before the keys.
 */
#include "platform/x11/X11KeySender.h"

#include "platform/x11/XcbProperties.h"

#include <QGuiApplication>
#include <X11/keysym.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

namespace {

constexpr int modifierPollIntervalMs = 10;
// Position of the Lock modifier in the modifier mapping: a lock is not a held key.
constexpr int lockModifierIndex = 1;
// EWMH source indication of a request made by a pager or tool on the user's behalf.
constexpr uint32_t sourceIndicationTool = 2;

// Returns 0 when no key yields the keysym; X key codes start at 8, so 0 cannot be a real key. The
// list is allocated by the library and has to be freed here.
xcb_keycode_t keycodeOf(xcb_key_symbols_t *symbols, xcb_keysym_t keysym) {
    xcb_keycode_t *codes = xcb_key_symbols_get_keycode(symbols, keysym);
    if (!codes)
        return 0;
    const xcb_keycode_t first = codes[0];
    std::free(codes);
    return first;
}

} // namespace

X11KeySender::X11KeySender(QObject *parent)
    : QObject(parent) {
    m_modifierPoll.setInterval(modifierPollIntervalMs);
    connect(&m_modifierPoll, &QTimer::timeout, this, &X11KeySender::checkModifiers);
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // Leaving m_connection null makes isTrusted() false, which stops sendPaste() before any X
    // call.
    if (!x11 || !x11->connection())
        return;
    m_connection = x11->connection();
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    m_symbols = xcb_key_symbols_alloc(m_connection);
}

X11KeySender::~X11KeySender() {
    if (m_symbols)
        xcb_key_symbols_free(m_symbols);
}

bool X11KeySender::isTrusted() const {
    if (!m_connection)
        return false;
    // The reply belongs to xcb's per-connection cache and must not be freed.
    const xcb_query_extension_reply_t *xtest = xcb_get_extension_data(m_connection, &xcb_test_id);
    return xtest && xtest->present;
}

void X11KeySender::requestTrust() {
    Q_EMIT trustRequested();
}

void X11KeySender::sendPaste() {
    if (!isTrusted())
        return;
    m_waited.start();
    m_modifierPoll.start();
    // Checks at once instead of after the first interval, so with no modifier down pasteSent() is
    // emitted before this returns. A second call during a wait restarts the clock and still ends
    // in one chord.
    checkModifiers();
}

void X11KeySender::rememberFocusedWindow() {
    if (!m_connection)
        return;
    if (const std::optional<xcb_window_t> active =
            XcbProperties::activeWindow(m_connection, m_root)) {
        m_focusedWindow = *active;
        return;
    }
    XcbReply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    // None, pointer-root and the root window are no paste target; XCB_NONE makes restoreFocus()
    // leave the focus alone.
    const bool isWindow = focus && focus->focus != XCB_NONE &&
                          focus->focus != XCB_INPUT_FOCUS_POINTER_ROOT && focus->focus != m_root;
    m_focusedWindow = isWindow ? focus->focus : XCB_NONE;
}

void X11KeySender::checkModifiers() {
    const QList<xcb_keycode_t> held = heldModifierKeys();
    if (!held.isEmpty() && m_waited.elapsed() < modifierReleaseTimeoutMs)
        return;
    m_modifierPoll.stop();
    restoreFocus();
    typePasteChord(held);
    Q_EMIT pasteSent();
}

QList<xcb_keycode_t> X11KeySender::heldModifierKeys() const {
    XcbReply<xcb_get_modifier_mapping_reply_t> mapping(xcb_get_modifier_mapping_reply(
        m_connection, xcb_get_modifier_mapping(m_connection), nullptr));
    XcbReply<xcb_query_keymap_reply_t> keymap(
        xcb_query_keymap_reply(m_connection, xcb_query_keymap(m_connection), nullptr));
    QList<xcb_keycode_t> held;
    // A failed query counts as nothing held, so the paste goes ahead without waiting.
    if (!mapping || !keymap)
        return held;
    const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(mapping.get());
    const int perModifier = mapping->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier) {
        if (modifier == lockModifierIndex)
            continue;
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t code = codes[modifier * perModifier + i];
            // The keymap holds one bit per key code: code 37 is bit 5 of byte 4. Zero entries are
            // unused slots.
            const bool down = code != 0 && (keymap->keys[code / 8] >> (code % 8)) & 1;
            if (down && !held.contains(code))
                held.append(code);
        }
    }
    return held;
}

void X11KeySender::restoreFocus() {
    if (m_focusedWindow == XCB_NONE)
        return;
    XcbReply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes(m_connection, m_focusedWindow), nullptr));
    // The window may have closed or been hidden since; focusing one that is not viewable is an X
    // error.
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        return;
    if (XcbProperties::activeWindow(m_connection, m_root) != m_focusedWindow) {
        // Ask the window manager first, so that it raises the window and keeps its
        // idea of the active window right; setting the focus directly makes the
        // keys land even without a window manager.
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = m_focusedWindow;
        message.type = XcbProperties::atom(m_connection, "_NET_ACTIVE_WINDOW");
        message.data.data32[0] = sourceIndicationTool;
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_connection, 0, m_root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&message));
    }
    xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_PARENT, m_focusedWindow, XCB_CURRENT_TIME);
}

void X11KeySender::typePasteChord(const QList<xcb_keycode_t> &stillHeld) {
    const xcb_keycode_t control = keycodeOf(m_symbols, XK_Control_L);
    const xcb_keycode_t v = keycodeOf(m_symbols, XK_v);
    // Checked before the first fake event, so a missing key cannot leave Control pressed.
    if (control == 0 || v == 0)
        return;
    // With Control and Super still down, both are released first, then Control is pressed afresh,
    // so the target sees plain Control+V.
    for (xcb_keycode_t key : stillHeld)
        fakeKey(XCB_KEY_RELEASE, key);
    fakeKey(XCB_KEY_PRESS, control);
    fakeKey(XCB_KEY_PRESS, v);
    fakeKey(XCB_KEY_RELEASE, v);
    fakeKey(XCB_KEY_RELEASE, control);
    xcb_flush(m_connection);
}

void X11KeySender::fakeKey(uint8_t type, xcb_keycode_t key) {
    xcb_test_fake_input(m_connection, type, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
}
