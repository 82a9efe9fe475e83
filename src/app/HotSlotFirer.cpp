/*
 * Takes a hot-slot press from slot to toast: looks up the clip, arms it through the clipboard
 * monitor, then has Paster schedule the paste. Each way out of fire() posts a toast that says how
 * far it got.
 */
#include "app/HotSlotFirer.h"

#include "capture/ClipboardMonitor.h"
#include "capture/Paster.h"
#include "commands/PanelKeys.h"
#include "platform/NotificationCenter.h"
#include "store/HistoryStore.h"

namespace {
// Slots count from 0 in the code and from 1 for the user: index 0 reads "Slot 1".
QString slotPrefix(int index) {
    return QStringLiteral("Slot ") + QString::number(index + 1);
}
} // namespace

// Keeps references only, so the five objects must outlive this one.
HotSlotFirer::HotSlotFirer(HistoryStore &store, ClipboardMonitor &monitor, KeySender &keySender,
                           Scheduler &scheduler, NotificationCenter &notifications, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_monitor(monitor)
    , m_keySender(keySender)
    , m_scheduler(scheduler)
    , m_notifications(notifications) {}

QString HotSlotFirer::emptyToast(int index) {
    return slotPrefix(index) + QStringLiteral(" is empty");
}

QString HotSlotFirer::pastedToast(int index) {
    return slotPrefix(index) + QStringLiteral(" pasted");
}

QString HotSlotFirer::copiedToast(int index) {
    return slotPrefix(index) + QStringLiteral(" copied — press ") + PanelKeys::pasteChord();
}

QString HotSlotFirer::unreadableToast(int index) {
    return slotPrefix(index) + QStringLiteral(" couldn't be read — its data is gone from the file");
}

void HotSlotFirer::fire(int index) {
    const auto &slots = m_store.slots();
    // The range test comes before slots[index], so that an index such as -1 is not looked up.
    if (index < 0 || index >= slots.size() || !slots[index]) {
        m_notifications.postToast(emptyToast(index));
        return;
    }
    if (!m_monitor.arm(*slots[index], false)) {
        m_notifications.postToast(unreadableToast(index));
        return;
    }
    // No permission prompt from a hot key: the toast tells the user to paste by hand.
    const auto notTyped = [this, index] { m_notifications.postToast(copiedToast(index)); };
    // The toast follows the outcome returned here: only Scheduled counts as pasted. If Paster
    // calls notTyped, the copied toast is posted.
    if (Paster::pasteSoon(m_scheduler, m_keySender, this, notTyped) ==
        Paster::PasteOutcome::Scheduled)
        m_notifications.postToast(pastedToast(index));
    else
        m_notifications.postToast(copiedToast(index));
}
