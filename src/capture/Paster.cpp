#include "capture/Paster.h"

#include "platform/KeySender.h"
#include "platform/Scheduler.h"

namespace Paster {

void sendCmdV(KeySender &keySender) {
    keySender.sendPaste();
}

bool pasteSoon(Scheduler &scheduler, KeySender &keySender, QObject *context) {
    if (!keySender.isTrusted())
        return false;
    scheduler.after(pasteDelay, context, [&keySender] { sendCmdV(keySender); });
    return true;
}

} // namespace Paster
