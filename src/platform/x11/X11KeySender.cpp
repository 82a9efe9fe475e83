/*
 * Pastes into the window the user last worked in by giving it the keyboard focus and typing a
 * paste chord through XTEST. sendPaste queues the caller's callback and starts a poll;
 * checkModifiers waits until held modifiers are up or time runs out, then typeInto picks the
 * chord, moves the focus and types, and finish reports to the waiting callbacks. Meanwhile a
 * second X connection follows _NET_ACTIVE_WINDOW to keep m_target, on which pasteTarget falls back
 * when no foreign window is active.
 */
#include "platform/x11/X11KeySender.h"

#include "platform/x11/X11WindowClass.h"
#include "platform/x11/XcbProperties.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <X11/keysym.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

namespace {

constexpr int modifierPollIntervalMs = 10;
// Position of the Lock modifier in the modifier mapping: a lock is not a held key.
constexpr int lockModifierIndex = 1;
// EWMH source indication of a request made by a pager or tool on the user's behalf.
constexpr uint32_t sourceIndicationTool = 2;

// Takes the first key that carries the keysym, or 0 when none does; X key codes start at 8, so 0
// can't be a key. The list belongs to the caller and is freed here.
xcb_keycode_t keycodeOf(xcb_key_symbols_t *symbols, xcb_keysym_t keysym) {
    xcb_keycode_t *codes = xcb_key_symbols_get_keycode(symbols, keysym);
    if (!codes)
        return 0;
    const xcb_keycode_t first = codes[0];
    std::free(codes);
    return first;
}

} // namespace

X11KeySender::X11KeySender(OfferAsPrimary offerAsPrimary, Server server, QObject *parent)
    : QObject(parent)
    , m_offerAsPrimary(std::move(offerAsPrimary))
    , m_server(server) {
    m_modifierPoll.setInterval(modifierPollIntervalMs);
    connect(&m_modifierPoll, &QTimer::timeout, this, &X11KeySender::checkModifiers);
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    m_connection = x11->connection();
    const xcb_setup_t *setup = xcb_get_setup(m_connection);
    m_root = xcb_setup_roots_iterator(setup).data->root;
    m_ownIdBase = setup->resource_id_base;
    m_ownIdMask = setup->resource_id_mask;
    m_symbols = xcb_key_symbols_alloc(m_connection);
    m_pidAtom = XcbProperties::atom(m_connection, "_NET_WM_PID");
    watchActiveWindow();
}

X11KeySender::~X11KeySender() {
    // The notifier goes first: it watches the file descriptor that xcb_disconnect closes.
    m_watchNotifier.reset();
    if (m_watch)
        xcb_disconnect(m_watch);
    if (m_symbols)
        xcb_key_symbols_free(m_symbols);
}

void X11KeySender::watchActiveWindow() {
    // xcb_connect returns an object even on failure, which must be disconnected too. Without the
    // watch pasteTarget still asks the server over m_connection, but m_target no longer follows
    // the user.
    m_watch = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_watch)) {
        xcb_disconnect(m_watch);
        m_watch = nullptr;
        return;
    }
    // Event masks are per client: selecting property changes on the root here leaves
    // the application's own selection on it untouched.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(m_watch, m_root, XCB_CW_EVENT_MASK, &mask);
    m_activeWindowAtom = XcbProperties::atom(m_watch, "_NET_ACTIVE_WINDOW");
    m_watchNotifier =
        std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_watch), QSocketNotifier::Read);
    connect(m_watchNotifier.get(), &QSocketNotifier::activated, this,
            &X11KeySender::readWatchEvents);
    // A window that was active before the selection above sends no notice, so the first state is
    // read here.
    noteActiveWindow();
}

void X11KeySender::readWatchEvents() {
    bool activeWindowChanged = false;
    // The queue is drained before acting: noteActiveWindow reads the current property, so one
    // query covers several changes.
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_watch)) {
        if ((event->response_type & ~0x80) == XCB_PROPERTY_NOTIFY) {
            const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
            activeWindowChanged |= notify->atom == m_activeWindowAtom;
        }
        std::free(event);
    }
    if (xcb_connection_has_error(m_watch)) {
        // A socket whose server is gone stays readable; left enabled, the notifier would fire
        // without end.
        m_watchNotifier->setEnabled(false);
        return;
    }
    if (activeWindowChanged)
        noteActiveWindow();
}

void X11KeySender::noteActiveWindow() {
    const std::optional<xcb_window_t> active = XcbProperties::activeWindow(m_watch, m_root);
    m_activeSeen = active.value_or(XCB_NONE);
    // On X11, nothing active (the last window closed, the desktop clicked) and the
    // program's own windows leave the target where the user last worked. Under XWayland
    // nothing active means a native window has the keyboard.
    if (active && !isOwnWindow(*active))
        m_target = *active;
    else if (!active && m_server == Server::XWayland)
        m_target = XCB_NONE;
}

// The base and mask are those of the application's connection, on which Qt creates its windows,
// not those of m_watch.
bool X11KeySender::isOwnWindow(xcb_window_t window) const {
    return (window & ~m_ownIdMask) == m_ownIdBase;
}

// A window that is gone yields an error and no reply, and so counts as not viewable. Setting the
// focus to a window that isn't viewable is a BadMatch error, hence the check before each use of a
// target.
bool X11KeySender::isViewable(xcb_window_t window) const {
    xcb_generic_error_t *error = nullptr;
    XcbReply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes(m_connection, window), &error));
    std::free(error);
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

xcb_window_t X11KeySender::pasteTarget() const {
    if (!m_connection)
        return XCB_NONE;
    // The server's answer now settles a change whose notice is still on its way.
    const std::optional<xcb_window_t> active = XcbProperties::activeWindow(m_connection, m_root);
    if (active && !isOwnWindow(*active))
        return *active;
    // With an own window active the remembered target holds; with nothing active a native window
    // has the keyboard, and m_target may not have caught up yet.
    if (m_server == Server::XWayland)
        return active ? m_target : XCB_NONE;
    if (m_target != XCB_NONE)
        return m_target;
    // No EWMH window manager has reported an active window: the focus is all there is.
    XcbReply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    // None and PointerRoot are special focus values, not windows, and the root is no application
    // to paste into.
    const bool isWindow = focus && focus->focus != XCB_NONE &&
                          focus->focus != XCB_INPUT_FOCUS_POINTER_ROOT && focus->focus != m_root &&
                          !isOwnWindow(focus->focus);
    return isWindow ? focus->focus : XCB_NONE;
}

bool X11KeySender::hasPasteTarget() const {
    const xcb_window_t target = pasteTarget();
    return target != XCB_NONE && isViewable(target);
}

bool X11KeySender::giveFocusBack() {
    const xcb_window_t target = pasteTarget();
    if (target == XCB_NONE || !isViewable(target))
        return false;
    restoreFocus(target);
    xcb_flush(m_connection);
    return true;
}

bool X11KeySender::isTrusted() const {
    if (!m_connection)
        return false;
    // xcb caches this reply and keeps ownership of it, so it must not be freed.
    const xcb_query_extension_reply_t *xtest = xcb_get_extension_data(m_connection, &xcb_test_id);
    return xtest && xtest->present;
}

void X11KeySender::requestTrust() {
    Q_EMIT trustRequested();
}

// Without XTEST or a target the callback gets false before this returns. A call made while another
// waits joins it: the chord is typed once, both callbacks get the same result, and the timeout
// counts from the later call.
void X11KeySender::sendPaste(PasteFinished finished) {
    if (!isTrusted() || !hasPasteTarget()) {
        if (finished)
            finished(false);
        return;
    }
    m_waiting.append(std::move(finished));
    m_waited.start();
    m_modifierPoll.start();
    // With no modifier down this types at once instead of after the first poll interval.
    checkModifiers();
}

// A modifier still down would join the chord: a held Super would make Control+V into
// Super+Control+V. Once the timeout is over, the keys still down are passed on for typeChord to
// release.
void X11KeySender::checkModifiers() {
    const QList<xcb_keycode_t> held = heldModifierKeys();
    if (!held.isEmpty() && m_waited.elapsed() < modifierReleaseTimeoutMs)
        return;
    // Stopped before finish, because a callback may call sendPaste and start the poll anew.
    m_modifierPoll.stop();
    // The target may have been closed while the modifiers were held.
    finish(hasPasteTarget() && typeInto(pasteTarget(), held));
}

void X11KeySender::finish(bool typed) {
    if (typed)
        Q_EMIT pasteSent();
    // The list is emptied before the callbacks run, so a paste requested by one of them waits for
    // its own result.
    for (const PasteFinished &finished : std::exchange(m_waiting, {})) {
        if (finished)
            finished(typed);
    }
}

// Without either reply the list is empty, as if nothing were held.
QList<xcb_keycode_t> X11KeySender::heldModifierKeys() const {
    XcbReply<xcb_get_modifier_mapping_reply_t> mapping(xcb_get_modifier_mapping_reply(
        m_connection, xcb_get_modifier_mapping(m_connection), nullptr));
    XcbReply<xcb_query_keymap_reply_t> keymap(
        xcb_query_keymap_reply(m_connection, xcb_query_keymap(m_connection), nullptr));
    QList<xcb_keycode_t> held;
    if (!mapping || !keymap)
        return held;
    const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(mapping.get());
    const int perModifier = mapping->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier) {
        if (modifier == lockModifierIndex)
            continue;
        for (int i = 0; i < perModifier; ++i) {
            // The mapping is eight rows of perModifier codes, 0 marking an unused slot. The keymap
            // has one bit per key: code 37 is bit 5 of byte 4. A key may stand in several rows,
            // hence the check for duplicates.
            const xcb_keycode_t code = codes[modifier * perModifier + i];
            const bool down = code != 0 && (keymap->keys[code / 8] >> (code % 8)) & 1;
            if (down && !held.contains(code))
                held.append(code);
        }
    }
    return held;
}

PasteChord X11KeySender::chordFor(xcb_window_t window) const {
    if (!m_connection || window == XCB_NONE)
        return PasteChord::ControlV;
    const X11WindowClass identity = X11WindowClass::of(m_connection, window, m_pidAtom);
    return PasteChords::forWindow(
        {identity.instance, identity.wmClass},
        m_entries.find(identity.instance, identity.wmClass, identity.executables));
}

bool X11KeySender::typeInto(xcb_window_t target, const QList<xcb_keycode_t> &stillHeld) {
    const PasteChord chord = chordFor(target);
    // The primary selection has to be offered before the keys arrive; if that fails or no callback
    // is set, nothing is typed and the focus stays.
    if (chord == PasteChord::ShiftInsert && !(m_offerAsPrimary && m_offerAsPrimary()))
        return false;
    restoreFocus(target);
    return typeChord(chord, stillHeld);
}

void X11KeySender::restoreFocus(xcb_window_t target) {
    // An absent active window differs from target too, so the request is also sent then.
    if (XcbProperties::activeWindow(m_connection, m_root) != target) {
        // Ask the window manager first, so that it raises the window and keeps its
        // idea of the active window right; setting the focus directly makes the
        // keys land even without a window manager.
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = target;
        message.type = XcbProperties::atom(m_connection, "_NET_ACTIVE_WINDOW");
        message.data.data32[0] = sourceIndicationTool;
        message.data.data32[1] = XCB_CURRENT_TIME;
        // The event goes to the root with the substructure masks because that is where a window
        // manager listens for such requests.
        xcb_send_event(m_connection, 0, m_root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&message));
    }
    xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_PARENT, target, XCB_CURRENT_TIME);
}

bool X11KeySender::typeChord(PasteChord chord, const QList<xcb_keycode_t> &stillHeld) {
    QList<xcb_keysym_t> modifiers;
    xcb_keysym_t key = XK_v;
    switch (chord) {
    case PasteChord::ControlV:
        modifiers = {XK_Control_L};
        break;
    case PasteChord::ControlShiftV:
        modifiers = {XK_Control_L, XK_Shift_L};
        break;
    case PasteChord::ShiftInsert:
        modifiers = {XK_Shift_L};
        key = XK_Insert;
        break;
    }
    QList<xcb_keycode_t> modifierCodes;
    for (xcb_keysym_t modifier : modifiers)
        modifierCodes.append(keycodeOf(m_symbols, modifier));
    const xcb_keycode_t keyCode = keycodeOf(m_symbols, key);
    // All key codes are resolved before the first event, so a layout lacking one of the keys
    // leaves no modifier pressed.
    if (keyCode == 0 || modifierCodes.contains(0))
        return false;
    // Held keys are released before the chord's own presses; the other way round, a held left
    // Control would undo the chord's Control.
    for (xcb_keycode_t held : stillHeld)
        fakeKey(XCB_KEY_RELEASE, held);
    for (xcb_keycode_t code : modifierCodes)
        fakeKey(XCB_KEY_PRESS, code);
    fakeKey(XCB_KEY_PRESS, keyCode);
    fakeKey(XCB_KEY_RELEASE, keyCode);
    // Modifiers come up in reverse order, after the key: Control, Shift, V down, then V, Shift,
    // Control up.
    for (auto code = modifierCodes.crbegin(); code != modifierCodes.crend(); ++code)
        fakeKey(XCB_KEY_RELEASE, *code);
    // The fake events may still sit in xcb's buffer; the flush sends them.
    xcb_flush(m_connection);
    return true;
}

void X11KeySender::fakeKey(uint8_t type, xcb_keycode_t key) {
    // XTEST reads the time as a delay, so XCB_CURRENT_TIME (0) means at once; root and coordinates
    // matter only for pointer motion.
    xcb_test_fake_input(m_connection, type, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
}
