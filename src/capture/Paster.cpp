/*
 * Checks permission before the target, so NotTrusted wins when both fail, and leaves the key chord
 * to the scheduler.
 */
#include "capture/Paster.h"

#include "platform/KeySender.h"
#include "platform/Scheduler.h"

namespace Paster {

void sendCmdV(KeySender &keySender) {
    keySender.sendPaste();
}

PasteOutcome pasteSoon(Scheduler &scheduler, KeySender &keySender, QObject *context) {
    if (!keySender.isTrusted())
        return PasteOutcome::NotTrusted;
    if (!keySender.hasPasteTarget())
        return PasteOutcome::NoTarget;
    // Captured by reference: keySender must still exist when the delay ends.
    scheduler.after(pasteDelay, context, [&keySender] { sendCmdV(keySender); });
    return PasteOutcome::Scheduled;
}

} // namespace Paster
