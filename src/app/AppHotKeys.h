#pragma once

#include "platform/GlobalHotKeys.h"

#include <QObject>
#include <QString>
#include <functional>

class HotKeyCenter;

// The program's global hot keys, all with Control+Command (Control+Super here): V
// toggles the panel, the digits 1 to 5 fire the hot slots. Key codes are the virtual key
// codes of the ANSI keyboard.
namespace AppHotKeys {

inline constexpr quint32 modifiers = GlobalHotKeys::controlKey | GlobalHotKeys::commandKey;
inline constexpr quint32 panelKeyCode = 9;
inline constexpr quint32 panelId = 1;
inline constexpr quint32 slotKeyCodes[] = {18, 19, 20, 21, 23};
inline constexpr quint32 firstSlotId = 10; // slot i has id firstSlotId + i

// What the key of this id does, in words, for desktops that list shortcuts.
QString describe(quint32 id);

// Registers the six keys in order. The actions do nothing once `owner` is gone.
void registerAll(HotKeyCenter &center, QObject *owner, std::function<void()> togglePanel,
                 std::function<void(int slotIndex)> fireSlot);

} // namespace AppHotKeys
