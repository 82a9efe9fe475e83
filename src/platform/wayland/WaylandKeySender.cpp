#include "platform/wayland/WaylandKeySender.h"

#include "platform/wayland/ForeignToplevels.h"
#include "platform/wayland/WaylandConnection.h"
#include <virtual-keyboard-unstable-v1-client-protocol.h>

#include <QList>
#include <QTimer>
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

namespace {

// The keymap the virtual keyboard's key codes refer to: a plain US layout, in which
// KEY_LEFTCTRL and KEY_V are Control and V whatever layout the user types with.
constexpr xkb_rule_names keymapNames{"evdev", "pc105", "us", "", ""};
// Time the compositor leaves the activated window to take the focus before the chord.
constexpr int focusSettleMs = 50;

uint32_t nowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint32_t(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

} // namespace

WaylandKeySender::WaylandKeySender(WaylandConnection &connection, ForeignToplevels &toplevels,
                                   OfferAsPrimary offerAsPrimary, QObject *parent)
    : QObject(parent)
    , m_connection(connection)
    , m_toplevels(toplevels)
    , m_offerAsPrimary(std::move(offerAsPrimary)) {
    m_seat = connection.bind(&wl_seat_interface, 1);
    auto *manager = reinterpret_cast<zwp_virtual_keyboard_manager_v1 *>(
        connection.bind(&zwp_virtual_keyboard_manager_v1_interface, 1));
    if (!m_seat || !manager) {
        if (manager)
            wl_proxy_destroy(reinterpret_cast<wl_proxy *>(manager));
        return;
    }
    m_keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(
        manager, reinterpret_cast<wl_seat *>(m_seat));
    wl_proxy_destroy(reinterpret_cast<wl_proxy *>(manager));
    // A compositor that does not let this program type refuses with a protocol error,
    // which ends the connection: then there is no trust.
    if (!uploadKeymap() || !m_connection.roundtrip()) {
        m_keyboard = nullptr;
        return;
    }
}

WaylandKeySender::~WaylandKeySender() {
    if (m_keyboard)
        zwp_virtual_keyboard_v1_destroy(m_keyboard);
    if (m_seat)
        wl_proxy_destroy(m_seat);
    m_connection.flush();
}

bool WaylandKeySender::uploadKeymap() {
    xkb_context *context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    xkb_keymap *keymap =
        context ? xkb_keymap_new_from_names(context, &keymapNames, XKB_KEYMAP_COMPILE_NO_FLAGS)
                : nullptr;
    char *text = keymap ? xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
    bool uploaded = false;
    if (text) {
        m_controlMask = 1u << xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_CTRL);
        m_shiftMask = 1u << xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_SHIFT);
        // The compositor maps the keymap from a file: the text with its final NUL.
        const size_t size = strlen(text) + 1;
        const int fd = memfd_create("stashwell-keymap", MFD_CLOEXEC);
        if (fd >= 0 && ::write(fd, text, size) == ssize_t(size)) {
            zwp_virtual_keyboard_v1_keymap(m_keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                           uint32_t(size));
            uploaded = true;
        }
        if (fd >= 0)
            close(fd);
        free(text);
    }
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    return uploaded;
}

bool WaylandKeySender::isTrusted() const {
    return m_keyboard != nullptr;
}

void WaylandKeySender::requestTrust() {
    Q_EMIT trustRequested();
}

bool WaylandKeySender::hasPasteTarget() const {
    return !m_toplevels.isAvailable() || m_toplevels.hasLastForeign();
}

void WaylandKeySender::sendPaste(PasteFinished finished) {
    const auto finish = [finished = std::move(finished)](bool typed) {
        if (finished)
            finished(typed);
    };
    if (!isTrusted()) {
        finish(false);
        return;
    }
    // The paste goes where the user worked. When that window was closed, no keys are
    // typed into whatever has the focus now.
    if (m_toplevels.isAvailable()) {
        if (!m_toplevels.activateLastForeign(m_seat)) {
            finish(false);
            return;
        }
        const PasteChord chord = chordOfTarget();
        QTimer::singleShot(focusSettleMs, this,
                           [this, chord, finish] { finish(typePasteChord(chord)); });
        return;
    }
    finish(typePasteChord(PasteChord::ControlV));
}

bool WaylandKeySender::giveKeyboardBack() {
    if (!m_seat || !m_toplevels.isAvailable())
        return false;
    // Which toplevel is active now, not as last heard.
    m_connection.roundtrip();
    return m_toplevels.activateLastForeign(m_seat);
}

PasteChord WaylandKeySender::chordOfTarget() const {
    const QString appId = m_toplevels.lastForeignAppId().value_or(QString());
    return PasteChords::forWindow({appId}, m_entries.find(appId, appId, {}));
}

bool WaylandKeySender::typePasteChord(PasteChord chord) {
    if (!m_keyboard)
        return false;
    if (chord == PasteChord::ShiftInsert && !(m_offerAsPrimary && m_offerAsPrimary()))
        return false;
    QList<uint32_t> modifiers;
    uint32_t modifierMask = 0;
    uint32_t key = KEY_V;
    switch (chord) {
    case PasteChord::ControlV:
        modifiers = {KEY_LEFTCTRL};
        modifierMask = m_controlMask;
        break;
    case PasteChord::ControlShiftV:
        modifiers = {KEY_LEFTCTRL, KEY_LEFTSHIFT};
        modifierMask = m_controlMask | m_shiftMask;
        break;
    case PasteChord::ShiftInsert:
        modifiers = {KEY_LEFTSHIFT};
        modifierMask = m_shiftMask;
        key = KEY_INSERT;
        break;
    }
    const uint32_t pressed = WL_KEYBOARD_KEY_STATE_PRESSED;
    const uint32_t released = WL_KEYBOARD_KEY_STATE_RELEASED;
    // Key codes are evdev codes; the modifier state is sent as the keymap describes it,
    // so that the chord is exactly what it is whatever else the user holds.
    for (uint32_t modifier : modifiers)
        zwp_virtual_keyboard_v1_key(m_keyboard, nowMs(), modifier, pressed);
    zwp_virtual_keyboard_v1_modifiers(m_keyboard, modifierMask, 0, 0, 0);
    zwp_virtual_keyboard_v1_key(m_keyboard, nowMs(), key, pressed);
    zwp_virtual_keyboard_v1_key(m_keyboard, nowMs(), key, released);
    for (auto modifier = modifiers.crbegin(); modifier != modifiers.crend(); ++modifier)
        zwp_virtual_keyboard_v1_key(m_keyboard, nowMs(), *modifier, released);
    zwp_virtual_keyboard_v1_modifiers(m_keyboard, 0, 0, 0, 0);
    m_connection.flush();
    Q_EMIT pasteSent();
    return true;
}
