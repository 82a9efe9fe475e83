#pragma once

#include "platform/HotKeyChords.h"

#include <QObject>
#include <QString>
#include <functional>

class HotKeyCenter;

// The program's global hot keys (the chords of platform/HotKeyChords.h): V toggles the
// panel, the digits 1 to 5 fire the hot slots.
namespace AppHotKeys {

inline constexpr quint32 modifiers = HotKeyChords::modifiers;
inline constexpr quint32 panelId = HotKeyChords::panelId;
inline constexpr quint32 firstSlotId = HotKeyChords::firstSlotId;

// What the key of this id does, in words, for desktops that list shortcuts.
QString describe(quint32 id);

// Registers the six keys in order. The actions do nothing once `owner` is gone.
void registerAll(HotKeyCenter &center, QObject *owner, std::function<void()> togglePanel,
                 std::function<void(int slotIndex)> fireSlot);

} // namespace AppHotKeys
