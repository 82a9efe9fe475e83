/*
 * Maps hot-key ids to wording and binds the panel key and the slot keys to two callbacks, passing
 * the slot keys a zero-based index.
 */
#include "app/AppHotKeys.h"

#include "app/HotKeyCenter.h"

#include <QPointer>

// Expects panelId or a slot id; id 12 reads as slot 12 - 10 + 1 = 3.
QString AppHotKeys::describe(quint32 id) {
    if (id == panelId)
        return QStringLiteral("Show or hide the Stashwell panel");
    return QStringLiteral("Paste Stashwell's hot slot %1").arg(id - firstSlotId + 1);
}

void AppHotKeys::registerAll(HotKeyCenter &center, QObject *owner,
                             std::function<void()> togglePanel,
                             std::function<void(int slotIndex)> fireSlot) {
    // The center keeps the actions, so they test this pointer, which turns null when the owner is
    // destroyed.
    const QPointer<QObject> guard(owner);
    center.registerHotKey(panelKeyCode, modifiers, panelId, [guard, togglePanel] {
        if (guard)
            togglePanel();
    });
    for (int index = 0; index < int(std::size(slotKeyCodes)); ++index) {
        center.registerHotKey(slotKeyCodes[index], modifiers, firstSlotId + index,
                              [guard, fireSlot, index] {
                                  if (guard)
                                      fireSlot(index);
                              });
    }
}
