#include "platform/x11/X11HotKeys.h"

#include "platform/HotKeyChords.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <cstdlib>
#include <utility>
#include <vector>
#include <xcb/xcb_keysyms.h>

namespace {

struct ModifierMapping {
    quint32 programBit;
    quint16 x11Mask;
};
constexpr ModifierMapping modifierTable[] = {
    {GlobalHotKeys::commandKey, XCB_MOD_MASK_4}, // Super
    {GlobalHotKeys::controlKey, XCB_MOD_MASK_CONTROL},
    {GlobalHotKeys::optionKey, XCB_MOD_MASK_1}, // Alt
    {GlobalHotKeys::shiftKey, XCB_MOD_MASK_SHIFT},
};

// A grab matches the exact modifier state, so CapsLock (Lock) and NumLock (Mod2) would
// each hide the hot key; every combination is grabbed once per state of the two.
constexpr quint16 lockVariants[] = {
    0,
    XCB_MOD_MASK_LOCK,
    XCB_MOD_MASK_2,
    XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2,
};

// The modifiers a press is matched on: the lock modifiers, pointer buttons and the
// keyboard group bits of the state are not part of a hot key.
constexpr quint16 matchedModifiers = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 |
                                     XCB_MOD_MASK_3 | XCB_MOD_MASK_4 | XCB_MOD_MASK_5;

std::vector<xcb_keycode_t> keycodesFor(xcb_key_symbols_t *symbols, xcb_keysym_t keysym) {
    std::vector<xcb_keycode_t> keycodes;
    xcb_keycode_t *list = xcb_key_symbols_get_keycode(symbols, keysym);
    for (xcb_keycode_t *code = list; code && *code != XCB_NO_SYMBOL; ++code)
        keycodes.push_back(*code);
    std::free(list);
    return keycodes;
}

} // namespace

X11HotKeys::X11HotKeys(xcb_connection_t *connection, xcb_window_t root, QObject *parent)
    : GlobalHotKeys(parent)
    , m_connection(connection)
    , m_root(root)
    , m_symbols(xcb_key_symbols_alloc(connection)) {
    const char xkbName[] = "XKEYBOARD";
    xcb_query_extension_reply_t *xkb = xcb_query_extension_reply(
        connection, xcb_query_extension(connection, sizeof xkbName - 1, xkbName), nullptr);
    if (xkb && xkb->present)
        m_xkbFirstEvent = xkb->first_event;
    std::free(xkb);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11HotKeys::~X11HotKeys() {
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    for (auto grab = m_idsByGrab.cbegin(); grab != m_idsByGrab.cend(); ++grab)
        ungrab(xcb_keycode_t(grab.key() >> 16), quint16(grab.key() & 0xffff));
    xcb_flush(m_connection);
    xcb_key_symbols_free(m_symbols);
}

bool X11HotKeys::isAutoRepeat(const xcb_key_press_event_t &press) {
    // A key held down repeats: with detectable auto-repeat as further presses without a
    // release, without it as a release and a press of the same time. Either way the
    // user pressed once. A press long after the last event of the key is a new one,
    // should a release ever have been missed.
    constexpr xcb_timestamp_t longestRepeatGapMs = 1000;
    HeldKey &held = m_heldKeys[press.detail];
    const bool isNew = held.lastTime == XCB_CURRENT_TIME;
    const bool repeat = !isNew && press.time - held.lastTime <= longestRepeatGapMs &&
                        (!held.released || held.lastTime == press.time);
    held = HeldKey{press.time, false};
    return repeat;
}

std::optional<std::pair<xcb_connection_t *, xcb_window_t>> X11HotKeys::applicationDisplay() {
    const auto *x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return std::nullopt;
    xcb_connection_t *connection = x11->connection();
    // The default screen is the one DISPLAY names (":0.1" is screen 1).
    char *host = nullptr;
    int displayNumber = 0;
    int screenNumber = 0;
    if (xcb_parse_display(nullptr, &host, &displayNumber, &screenNumber))
        std::free(host);
    xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screen.rem > 1; ++i)
        xcb_screen_next(&screen);
    if (!screen.rem)
        return std::nullopt;
    return std::make_pair(connection, screen.data->root);
}

std::optional<xcb_keysym_t> X11HotKeys::keysymForKeyCode(quint32 keyCode) {
    // The program's virtual key codes name positions of the ANSI keyboard; X names keys by
    // keysym and finds the key codes of the running keyboard layout from that. The keysym
    // of a Latin-1 character is the character's code.
    const std::optional<char16_t> key = HotKeyChords::keyOf(keyCode);
    if (!key)
        return std::nullopt;
    return xcb_keysym_t(*key);
}

std::optional<quint16> X11HotKeys::modifierMaskFor(quint32 modifiers) {
    quint16 mask = 0;
    for (const ModifierMapping &mapping : modifierTable) {
        if (modifiers & mapping.programBit) {
            mask |= mapping.x11Mask;
            modifiers &= ~mapping.programBit;
        }
    }
    if (modifiers)
        return std::nullopt;
    return mask;
}

bool X11HotKeys::grab(quint32 keyCode, quint32 modifiers, quint32 id) {
    const std::optional<xcb_keysym_t> keysym = keysymForKeyCode(keyCode);
    const std::optional<quint16> mask = modifierMaskFor(modifiers);
    if (!keysym || !mask || !grabKeysym(*keysym, *mask, id))
        return false;
    m_registrations.append({*keysym, *mask, id});
    return true;
}

bool X11HotKeys::grabKeysym(xcb_keysym_t keysym, quint16 mask, quint32 id) {
    if (!m_symbols)
        return false;
    const std::vector<xcb_keycode_t> keycodes = keycodesFor(m_symbols, keysym);
    if (keycodes.empty())
        return false;
    for (xcb_keycode_t keycode : keycodes) {
        if (m_idsByGrab.contains(grabKey(keycode, mask)))
            return false;
    }

    // Checked requests: another client's grab of the same combination answers BadAccess,
    // which then comes back here instead of as an error event in Qt's stream.
    std::vector<xcb_void_cookie_t> cookies;
    for (xcb_keycode_t keycode : keycodes) {
        for (quint16 variant : lockVariants) {
            cookies.push_back(xcb_grab_key_checked(m_connection, 0, m_root, mask | variant, keycode,
                                                   XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        }
    }
    bool refused = false;
    for (xcb_void_cookie_t cookie : cookies) {
        if (xcb_generic_error_t *error = xcb_request_check(m_connection, cookie)) {
            refused = true;
            std::free(error);
        }
    }
    if (refused) {
        // All or nothing: a half-held combination would work only in some lock states.
        for (xcb_keycode_t keycode : keycodes)
            ungrab(keycode, mask);
        xcb_flush(m_connection);
        return false;
    }
    for (xcb_keycode_t keycode : keycodes)
        m_idsByGrab.insert(grabKey(keycode, mask), id);
    return true;
}

void X11HotKeys::ungrab(xcb_keycode_t keycode, quint16 modifierMask) {
    // Ungrabbing releases only this client's grabs; another client's stays untouched.
    for (quint16 variant : lockVariants)
        xcb_ungrab_key(m_connection, keycode, m_root, modifierMask | variant);
}

bool X11HotKeys::isMappingChange(const xcb_generic_event_t &event) const {
    const quint8 type = event.response_type & ~0x80;
    if (type == XCB_MAPPING_NOTIFY)
        return reinterpret_cast<const xcb_mapping_notify_event_t &>(event).request ==
               XCB_MAPPING_KEYBOARD;
    // Every XKB event carries its kind in its second byte: 0 new keyboard, 1 map.
    constexpr quint8 xkbNewKeyboardNotify = 0;
    constexpr quint8 xkbMapNotify = 1;
    return m_xkbFirstEvent && type == m_xkbFirstEvent &&
           (event.pad0 == xkbNewKeyboardNotify || event.pad0 == xkbMapNotify);
}

void X11HotKeys::renewGrabs() {
    m_renewalScheduled = false;
    for (auto grab = m_idsByGrab.cbegin(); grab != m_idsByGrab.cend(); ++grab)
        ungrab(xcb_keycode_t(grab.key() >> 16), quint16(grab.key() & 0xffff));
    m_idsByGrab.clear();
    m_heldKeys.clear();
    // The key symbols are read afresh: the cached table is the old mapping.
    xcb_key_symbols_free(m_symbols);
    m_symbols = xcb_key_symbols_alloc(m_connection);
    // A key whose keysym is on no key now, or whose new key another client holds, does
    // nothing until a later mapping brings it back.
    for (const Registration &registration : std::as_const(m_registrations))
        grabKeysym(registration.keysym, registration.mask, registration.id);
    xcb_flush(m_connection);
}

bool X11HotKeys::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) {
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    const quint8 type = event->response_type & ~0x80;
    if (isMappingChange(*event)) {
        // One change comes as several notices (setxkbmap sends a new keyboard and maps):
        // the grabs are renewed once, after them, and Qt sees every notice too.
        if (!std::exchange(m_renewalScheduled, true))
            QTimer::singleShot(0, this, &X11HotKeys::renewGrabs);
        return false;
    }
    // Releases pass through untouched: the key sender waits for them.
    if (type == XCB_KEY_RELEASE) {
        const auto *release = reinterpret_cast<const xcb_key_release_event_t *>(event);
        if (auto held = m_heldKeys.find(release->detail); held != m_heldKeys.end()) {
            held->released = true;
            held->lastTime = release->time;
        }
        return false;
    }
    if (type != XCB_KEY_PRESS)
        return false;
    const auto *press = reinterpret_cast<const xcb_key_press_event_t *>(event);
    const auto id = m_idsByGrab.constFind(grabKey(press->detail, press->state & matchedModifiers));
    if (id == m_idsByGrab.cend())
        return false;
    if (!isAutoRepeat(*press))
        Q_EMIT pressed(*id);
    return true;
}
