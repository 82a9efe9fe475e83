#pragma once

#include "platform/GlobalHotKeys.h"

#include <QChar>
#include <QString>
#include <QtGlobal>
#include <array>
#include <iterator>
#include <optional>

// The program's global hot keys, in the one table every road reads: the registration (ids,
// key codes, modifiers), the X11 grabs, KDE's global-shortcut service, the desktop portal's
// triggers, the desktop-binding hints and the key names the panel shows. Key codes are the
// virtual key codes of the ANSI keyboard, modifiers the program's own notation; each key is
// named by its character, which is also its X keysym (a Latin-1 keysym is its character's
// code) and, in upper case, its Qt key.
namespace HotKeyChords {

struct Chord {
    quint32 id;      // the hot-key id the program registers it under
    quint32 keyCode; // the virtual key code
    char16_t key;    // the key's character, lower case
    int slotIndex;   // the hot slot it fires, -1 for the panel
};

// Control+Command everywhere: Control+Super here.
inline constexpr quint32 modifiers = GlobalHotKeys::controlKey | GlobalHotKeys::commandKey;
inline constexpr quint32 panelId = 1;
inline constexpr quint32 firstSlotId = 10; // slot i has id firstSlotId + i

// In the order the program registers them.
inline constexpr std::array<Chord, 6> chords{{
    {panelId, 9, u'v', -1},
    {firstSlotId + 0, 18, u'1', 0},
    {firstSlotId + 1, 19, u'2', 1},
    {firstSlotId + 2, 20, u'3', 2},
    {firstSlotId + 3, 21, u'4', 3},
    {firstSlotId + 4, 23, u'5', 4},
}};

inline constexpr const Chord &panel() {
    return chords[0];
}
// The chord of hot slot `index` (0 to 4).
inline constexpr const Chord &slot(int index) {
    return chords[std::size_t(index) + 1];
}

inline std::optional<Chord> byId(quint32 id) {
    for (const Chord &chord : chords)
        if (chord.id == id)
            return chord;
    return std::nullopt;
}

// The character of a key code the program uses; absent for any other key.
inline std::optional<char16_t> keyOf(quint32 keyCode) {
    for (const Chord &chord : chords)
        if (chord.keyCode == keyCode)
            return chord.key;
    return std::nullopt;
}

// The key's XKB keysym name ("v", "1"), as X11, Wayland and the desktop portal write it.
inline std::optional<QString> keysymName(quint32 keyCode) {
    const std::optional<char16_t> key = keyOf(keyCode);
    if (!key)
        return std::nullopt;
    return QString(QChar(*key));
}

// The Qt key combination of a key code and program modifiers (Control+Command+V is
// Ctrl+Meta+V); absent for a key the program does not use or an unknown modifier bit.
inline std::optional<QKeyCombination> keyCombination(quint32 keyCode, quint32 programModifiers) {
    const std::optional<char16_t> key = keyOf(keyCode);
    if (!key)
        return std::nullopt;
    struct ModifierMapping {
        quint32 programBit;
        Qt::KeyboardModifier qt;
    };
    constexpr ModifierMapping modifierTable[] = {
        {GlobalHotKeys::commandKey, Qt::MetaModifier},
        {GlobalHotKeys::controlKey, Qt::ControlModifier},
        {GlobalHotKeys::optionKey, Qt::AltModifier},
        {GlobalHotKeys::shiftKey, Qt::ShiftModifier},
    };
    Qt::KeyboardModifiers qtModifiers;
    for (const ModifierMapping &mapping : modifierTable) {
        if (programModifiers & mapping.programBit) {
            qtModifiers |= mapping.qt;
            programModifiers &= ~mapping.programBit;
        }
    }
    if (programModifiers)
        return std::nullopt;
    return QKeyCombination(qtModifiers, Qt::Key(QChar(*key).toUpper().unicode()));
}

inline QKeyCombination keyCombination(const Chord &chord) {
    return *keyCombination(chord.keyCode, modifiers);
}

} // namespace HotKeyChords
