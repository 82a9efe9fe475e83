/*
 * Turns the chord table into registered hot keys, each bound to one of two callbacks: a chord with
 * a negative slot index toggles the panel, and the others fire their slot.
 */
#include "app/AppHotKeys.h"

#include "app/HotKeyCenter.h"

#include <QPointer>

QString AppHotKeys::describe(quint32 id) {
    if (id == panelId)
        return QStringLiteral("Show or hide the Stashwell panel");
    // Every id but panelId is taken for a slot: firstSlotId + 2 gives 3. The arithmetic is
    // unsigned, so an id below firstSlotId would wrap.
    return QStringLiteral("Paste Stashwell's hot slot %1").arg(id - firstSlotId + 1);
}

void AppHotKeys::registerAll(HotKeyCenter &center, QObject *owner,
                             std::function<void()> togglePanel,
                             std::function<void(int slotIndex)> fireSlot) {
    // Becomes null when the owner is destroyed, which the callbacks test before they touch it.
    const QPointer<QObject> guard(owner);
    for (const HotKeyChords::Chord &chord : HotKeyChords::chords) {
        const int index = chord.slotIndex;
        center.registerHotKey(chord.keyCode, modifiers, chord.id,
                              [guard, togglePanel, fireSlot, index] {
                                  if (!guard)
                                      return;
                                  if (index < 0)
                                      togglePanel();
                                  else
                                      fireSlot(index);
                              });
    }
}
